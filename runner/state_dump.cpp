/*
 * Writes the JSON dump by appending to one string. append_frame_dump walks the scene chain, and
 * each scene writes its variables, windows and object slots. Each object writes its fields and
 * variables through the same append helpers.
 */
#include "runner/state_dump.h"

#include <cmath>
#include <cstdio>

#include "shell/loop.h"

namespace vertil {

namespace {

void append_real(std::string& out, double v) {
  // JSON has no NaN or infinity, so such a value is written as null.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buffer[40];
  // 17 significant digits let a double read back to the same value, and 40 bytes is more than the
  // longest such form.
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  out += buffer;
}

void append_int(std::string& out, long long v) {
  out += std::to_string(v);
}

void append_string(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void append_vars(std::string& out, const Values& values) {
  out += '{';
  bool first = true;
  for (const auto& [name, value] : values.entries()) {
    if (!first) out += ',';
    first = false;
    append_string(out, name);
    out += ":{\"kind\":";
    // All four fields are written whatever the kind, so every variable has the same shape.
    append_int(out, value.kind());
    out += ",\"int\":";
    append_int(out, value.get_int());
    out += ",\"real\":";
    append_real(out, value.get_real());
    out += ",\"text\":";
    append_string(out, value.get_text());
    out += '}';
  }
  out += '}';
}

void append_object(std::string& out, const Obj& o) {
  out += "{\"id\":";
  append_int(out, o.id());
  out += ",\"label\":";
  append_string(out, o.label());
  out += ",\"window\":";
  append_string(out, o.window_name());
  out += ",\"layer\":";
  append_string(out, o.layer());
  out += ",\"x\":";
  append_real(out, o.x());
  out += ",\"y\":";
  append_real(out, o.y());
  out += ",\"angle\":";
  append_real(out, o.angle());
  out += ",\"image\":";
  append_string(out, o.image());
  out += ",\"cell\":";
  append_int(out, o.cell());
  out += ",\"ended\":";
  out += o.ended() ? "true" : "false";
  out += ",\"vars\":";
  append_vars(out, o);
  out += '}';
}

void append_scene(std::string& out, Loop& scene) {
  out += "{\"vars\":";
  append_vars(out, scene);
  out += ",\"windows\":{";
  bool first = true;
  for (const auto& [name, window] : scene.windows()) {
    if (!first) out += ',';
    first = false;
    append_string(out, name);
    out += ":{\"x\":";
    append_real(out, window.x());
    out += ",\"y\":";
    append_real(out, window.y());
    out += ",\"vars\":";
    append_vars(out, window);
    out += '}';
  }
  out += "},\"objects\":[";
  // Every slot from 0 to scene.id() - 1 is written, ended objects included, with their ended flag.
  for (int id = 0; id < scene.id(); ++id) {
    if (id != 0) out += ',';
    append_object(out, scene.object(id));
  }
  out += "]}";
}

}  // namespace

void append_frame_dump(std::string& out, long long frame, Loop& root) {
  out += "{\"frame\":";
  append_int(out, frame);
  out += ",\"scenes\":[";
  bool first = true;
  for (Loop* scene = &root; scene != nullptr; scene = scene->child()) {
    if (!first) out += ',';
    first = false;
    append_scene(out, *scene);
  }
  out += "]}\n";
}

}  // namespace vertil
