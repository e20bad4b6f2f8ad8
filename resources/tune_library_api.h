// The calls the tune player makes into the tune library, which is opened at
// run time and looked up by name. Only what the player passes and relies on
// is fixed here: a load or read result of 1 means "loaded"; every other
// value, and everything else about the library, is the library's own.
#pragma once

#include <array>
#include <cstdint>

namespace vertil::tune_api {

// Handed the library's rendering buffer; the player passes none.
using SampleCallback = int (*)(void* buffer, int sample_count);

using Ready = int (*)(void* window, int channels, int samples_per_second, int bits_per_sample,
                      float buffer_seconds, int use_direct_sound, SampleCallback callback);
using Reset = Ready;
using GetDirectSound = void* (*)();
using GetLastError = const char* (*)();
using GetQuality = int (*)(int* channels, int* samples_per_second, int* bits_per_sample,
                           int* samples_per_buffer);
using Release = int (*)();
using TuneLoad = int (*)(void* module, const char* type_name, const char* file_name);
using TuneRead = int (*)(void* data, int size);
using TuneRelease = int (*)();
using TuneStart = int (*)(int start_sample, int fade_in_ms);
using TuneFadeout = int (*)(int ms);
using TuneSetVolume = void (*)(float volume);
using TuneStop = int (*)();
using TuneIsStreaming = int (*)();
using TuneSetLoop = void (*)(std::uint8_t loop);
using TuneGetInformation = int (*)(int* beat_count, float* beat_tempo, int* beat_clock,
                                   int* measure_count);
using TuneGetRepeatMeas = int (*)();
using TuneGetPlayMeas = int (*)();
using TuneGetName = const char* (*)();
using TuneGetComment = const char* (*)();
using TuneVomit = int (*)(void* buffer, int sample_count);

// The exported names, in the order the player keeps its function pointers.
inline constexpr std::array<const char*, 21> function_names = {
    "pxtone_Ready",
    "pxtone_Reset",
    "pxtone_GetDirectSound",
    "pxtone_GetLastError",
    "pxtone_GetQuality",
    "pxtone_Release",
    "pxtone_Tune_Load",
    "pxtone_Tune_Read",
    "pxtone_Tune_Release",
    "pxtone_Tune_Start",
    "pxtone_Tune_Fadeout",
    "pxtone_Tune_SetVolume",
    "pxtone_Tune_Stop",
    "pxtone_Tune_IsStreaming",
    "pxtone_Tune_SetLoop",
    "pxtone_Tune_GetInformation",
    "pxtone_Tune_GetRepeatMeas",
    "pxtone_Tune_GetPlayMeas",
    "pxtone_Tune_GetName",
    "pxtone_Tune_GetComment",
    "pxtone_Tune_Vomit",
};

}  // namespace vertil::tune_api
