// A stand-in for the tune library, built by the tests as a shared library.
// It exports the functions the tune player looks up, records every call in a
// text log, and plays nothing. Built a second time with
// FAKE_TUNE_LIBRARY_PARTIAL to lack a few functions.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "resources/tune_library_api.h"

namespace {

// A function-local static, so the log exists on first use whatever the order of static
// initialisation, and every exported function appends to the same string.
std::string& calls() {
  static std::string log;
  return log;
}

// Returned by both Tune_Load and Tune_Read; it is 1 until a test sets another value.
int load_result = 1;
// Set by Tune_Start, cleared by Tune_Stop and fake_tune_clear, and reported by Tune_IsStreaming.
int streaming = 0;

// The format attribute lets the compiler check each record call's arguments against its format
// string.
void record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void record(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // Lines longer than 511 characters are cut, since vsnprintf never writes past the 512-byte
  // buffer.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  calls() += line;
  calls() += '\n';
}

// Null strings are logged as "(null)" instead of being passed to %s.
const char* text(const char* s) {
  return s == nullptr ? "(null)" : s;
}

}  // namespace

extern "C" {

// Control of the fake, for the tests.
const char* fake_tune_log() {
  // The pointer is valid only until the next recorded call or clear, since appending may move the
  // string.
  return calls().c_str();
}
// Restores both settings to their defaults as well as emptying the log; this state otherwise lasts
// as long as the library stays loaded.
void fake_tune_clear() {
  calls().clear();
  load_result = 1;
  streaming = 0;
}
void fake_tune_set_load_result(int result) {
  load_result = result;
}
void fake_tune_set_streaming(int on) {
  streaming = on;
}

int pxtone_Ready(void* window, int channels, int rate, int bits, float seconds, int direct,
                 vertil::tune_api::SampleCallback callback) {
  // Only whether window and callback are null is logged, so the log text never depends on
  // addresses.
  record("Ready %s %d %d %d %.2f %d %s", window == nullptr ? "null" : "window", channels, rate,
         bits, static_cast<double>(seconds), direct, callback == nullptr ? "null" : "callback");
  return 1;
}

int pxtone_Reset(void*, int channels, int rate, int bits, float seconds, int direct,
                 vertil::tune_api::SampleCallback) {
  record("Reset %d %d %d %.2f %d", channels, rate, bits, static_cast<double>(seconds), direct);
  return 1;
}

void* pxtone_GetDirectSound() {
  record("GetDirectSound");
  // The address of a static is non-null and the same on every call.
  static int device = 0;
  return &device;
}

// Reports fixed values: one channel, 44100 Hz, 16 bits and 4410 samples.
int pxtone_GetQuality(int* channels, int* rate, int* bits, int* samples) {
  record("GetQuality");
  *channels = 1;
  *rate = 44100;
  *bits = 16;
  *samples = 4410;
  return 1;
}

int pxtone_Release() {
  record("Release");
  return 1;
}

int pxtone_Tune_Load(void* module, const char* type, const char* file) {
  record("Tune_Load %s %s %s", module == nullptr ? "null" : "module", text(type), text(file));
  return load_result;
}

int pxtone_Tune_Read(void*, int size) {
  record("Tune_Read %d", size);
  return load_result;
}

int pxtone_Tune_Release() {
  record("Tune_Release");
  return 1;
}

int pxtone_Tune_Fadeout(int ms) {
  record("Tune_Fadeout %d", ms);
  return 1;
}

void pxtone_Tune_SetVolume(float volume) {
  record("Tune_SetVolume %.2f", static_cast<double>(volume));
}

int pxtone_Tune_Stop() {
  record("Tune_Stop");
  streaming = 0;
  return 1;
}

int pxtone_Tune_IsStreaming() {
  record("Tune_IsStreaming");
  return streaming;
}

// Reports fixed values: 4 beats, tempo 128.5, clock 480 and 16 measures.
int pxtone_Tune_GetInformation(int* beat_count, float* tempo, int* clock, int* measures) {
  record("Tune_GetInformation");
  *beat_count = 4;
  *tempo = 128.5F;
  *clock = 480;
  *measures = 16;
  return 1;
}

int pxtone_Tune_GetRepeatMeas() {
  record("Tune_GetRepeatMeas");
  return 2;
}

int pxtone_Tune_GetPlayMeas() {
  record("Tune_GetPlayMeas");
  return 18;
}

const char* pxtone_Tune_GetComment() {
  record("Tune_GetComment");
  // Returns null, while Tune_GetName returns text.
  return nullptr;
}

int pxtone_Tune_Vomit(void*, int samples) {
  record("Tune_Vomit %d", samples);
  // Reports every requested sample as produced, without writing to the buffer.
  return samples;
}

#ifndef FAKE_TUNE_LIBRARY_PARTIAL
const char* pxtone_GetLastError() {
  record("GetLastError");
  return "no error";
}

int pxtone_Tune_Start(int start_sample, int fade_in_ms) {
  record("Tune_Start %d %d", start_sample, fade_in_ms);
  streaming = 1;
  return 1;
}

// The byte is promoted to int, so %d logs it as a number.
void pxtone_Tune_SetLoop(std::uint8_t loop) {
  record("Tune_SetLoop %d", loop);
}

const char* pxtone_Tune_GetName() {
  record("Tune_GetName");
  return "fake tune";
}
#endif

}  // extern "C"
