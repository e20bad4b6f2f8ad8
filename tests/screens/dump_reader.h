// Reads the scripted-play runner's frame dumps: a small JSON reader and the
// runner started as a separate process in a game directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vertil::testing {

// A JSON value: enough of JSON for the dumps (objects, arrays, strings,
// numbers, true, false, null).
struct Json {
  // kind says which member holds the value; the other members keep their defaults.
  enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> array;
  std::map<std::string, Json> object;

  // Looks up an object member; a missing key throws std::out_of_range naming the key, so optional
  // members need has() first.
  const Json& operator[](const std::string& key) const {
    auto it = object.find(key);
    if (it == object.end()) throw std::out_of_range("no key " + key);
    return it->second;
  }
  // Array element by index; array.at throws std::out_of_range past the end.
  const Json& operator[](std::size_t i) const { return array.at(i); }
  bool has(const std::string& key) const { return object.count(key) != 0; }
};

class JsonReader {
 public:
  // Parses one whole value; anything but whitespace after it throws "trailing text". The reader
  // keeps a reference to text, which lives for the whole call.
  static Json parse(const std::string& text) {
    JsonReader r(text);
    Json v = r.value();
    r.skip();
    if (r.at_ != text.size()) throw std::runtime_error("trailing text");
    return v;
  }

 private:
  explicit JsonReader(const std::string& text) : text_(text) {}

  void skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Skips whitespace first, so callers see the next significant character; at the end of text it
  // throws.
  char peek() {
    skip();
    if (at_ >= text_.size()) throw std::runtime_error("unexpected end");
    return text_[at_];
  }
  void expect(char c) {
    if (peek() != c) throw std::runtime_error(std::string("expected ") + c);
    ++at_;
  }
  std::string string_literal() {
    expect('"');
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\') {
        const char e = text_.at(at_++);
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'u':
            c = static_cast<char>(std::stoi(text_.substr(at_, 4), nullptr, 16));
            at_ += 4;
            break;
          default:
            c = e;
        }
      }
      out.push_back(c);
    }
    expect('"');
    return out;
  }
  // Dispatches on the first significant character: object, array, string, one of the three words,
  // otherwise a number.
  Json value() {
    Json v;
    const char c = peek();
    if (c == '{') {
      v.kind = Json::Kind::object;
      ++at_;
      if (peek() == '}') {
        ++at_;
        return v;
      }
      while (true) {
        // Keys must be strings, so a trailing comma before } throws at the expected quote.
        std::string key = string_literal();
        expect(':');
        // emplace keeps the first of duplicate keys.
        v.object.emplace(std::move(key), value());
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = Json::Kind::array;
      ++at_;
      if (peek() == ']') {
        ++at_;
        return v;
      }
      while (true) {
        // A trailing comma before ] reaches the number branch, where std::stod throws
        // std::invalid_argument.
        v.array.push_back(value());
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = Json::Kind::string;
      v.string = string_literal();
      return v;
    }
    for (const char* word : {"true", "false", "null"}) {
      // Matches the word as a prefix at the cursor; only "true" sets boolean to true.
      if (text_.compare(at_, std::string(word).size(), word) == 0) {
        at_ += std::string(word).size();
        v.kind = word[0] == 'n' ? Json::Kind::null : Json::Kind::boolean;
        v.boolean = word[0] == 't';
        return v;
      }
    }
    std::size_t used = 0;
    v.kind = Json::Kind::number;
    // std::stod reads from at most 40 characters at the cursor and reports how many it used, which
    // advances at_. Text that starts no number throws std::invalid_argument.
    v.number = std::stod(text_.substr(at_, 40), &used);
    at_ += used;
    return v;
  }

  // Refers to the caller's text, which must outlive the reader.
  const std::string& text_;
  std::size_t at_ = 0;
};

// The int of a scene variable in a frame dump; scene 0 is the root.
inline int scene_int(const Json& frame, std::size_t scene, const std::string& name) {
  // Throws when the frame lacks scenes, the index is past the end, or the scene lacks vars.
  const Json& vars = frame["scenes"][scene]["vars"];
  // A variable missing from the dump reads as 0; a present one is read from its int member,
  // truncated to int.
  return vars.has(name) ? static_cast<int>(vars[name]["int"].number) : 0;
}
inline std::size_t scene_count(const Json& frame) {
  return frame["scenes"].array.size();
}

struct RunnerRun {
  // Stays -1 when std::system itself fails.
  int exit_code = -1;
  std::vector<Json> frames;  // the dumped frames in order
  // The runner's whole stderr output as text.
  std::string errors;
};

// Runs vertil-headless in the directory with the input script and the dump
// options given, and reads its dumps.
inline RunnerRun run_runner(const std::filesystem::path& workdir, const std::string& script,
                            long long frames, const std::string& dump_options, unsigned seed = 7) {
  // Three fixed files in workdir hold the script, the dump lines and stderr; every run overwrites
  // them.
  const std::filesystem::path input = workdir / "input.txt";
  const std::filesystem::path out = workdir / "dump.jsonl";
  const std::filesystem::path err = workdir / "stderr.txt";
  // The temporary stream is flushed and closed at the end of this statement, before the runner
  // starts.
  std::ofstream(input) << script;
  std::ostringstream command;
  // Paths are single-quoted for the shell, and dump_options goes in unquoted so it can carry
  // several options. VERTIL_HEADLESS_PATH must be defined wherever this header is compiled.
  command << "'" << VERTIL_HEADLESS_PATH << "' --workdir '" << workdir.string() << "' --seed "
          << seed << " --frames " << frames << " --input '" << input.string() << "' --out '"
          << out.string() << "' " << dump_options << " 2>'" << err.string() << "'";
  RunnerRun run;
  const int status = std::system(command.str().c_str());
  // std::system answers a wait status: the exit code sits in its second byte.
  run.exit_code = status == -1 ? -1 : (status >> 8) & 0xFF;
  // Each non-empty dump line is one JSON frame, and a malformed line throws out of run_runner. A
  // missing dump file leaves frames empty.
  std::ifstream dumps(out);
  for (std::string line; std::getline(dumps, line);) {
    if (!line.empty()) run.frames.push_back(JsonReader::parse(line));
  }
  std::ifstream errors(err);
  // Reads the whole stderr file; the text is empty when no file was written.
  run.errors.assign(std::istreambuf_iterator<char>(errors), {});
  return run;
}

}  // namespace vertil::testing
