// The generated files, each with the code that writes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Output {
  std::string path;  // relative to the data directory
  std::function<void(const std::string& full_path)> write;
  int cost = 1;  // rough relative work, used to spread jobs over threads
};

void add_piece_pictures(std::vector<Output>& out);
void add_effect_pictures(std::vector<Output>& out);
void add_screen_pictures(std::vector<Output>& out);
void add_stage_pictures(std::vector<Output>& out);
void add_sound_effects(std::vector<Output>& out);
void add_music(std::vector<Output>& out);
// icon/<size>x<size>/vertil.png for each of kIconSizes.
void add_icon_pictures(std::vector<Output>& out);

inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

}  // namespace assetgen
