#include "platform/sdl_kit.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "platform/picture_header.h"
#include "platform/sdl_kit_state.h"

namespace vertil {

namespace sdl {

std::optional<FileStamp> stamp_of(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file(native_path(path));
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  stamp.written = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return stamp;
}

void make_solid(SDL_Surface* pixels) {
  for (int y = 0; y < pixels->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
    for (int x = 0; x < pixels->w; ++x) row[x] |= 0xFF000000U;
  }
}

}  // namespace sdl

using sdl::FileStamp;
using sdl::Image;
using sdl::make_solid;
using sdl::Sheet;
using sdl::stamp_of;

namespace {

// The file's pixels as ARGB8888 with the colour-key colour made clear, or
// null; `look` tells whether any pixel is less than solid.
sdl::Ptr<SDL_Surface> decode_keyed(const std::string& path, int trans_colour, Sheet::Look& look) {
  const sdl::Ptr<SDL_Surface> loaded(IMG_Load(native_path(path).c_str()));
  if (!loaded) return nullptr;
  sdl::Ptr<SDL_Surface> pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!pixels) return nullptr;
  const Uint32 key = static_cast<Uint32>(trans_colour & 0xFFFFFF);
  bool see_through = false;
  for (int y = 0; y < pixels->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
    for (int x = 0; x < pixels->w; ++x) {
      if ((row[x] & 0xFFFFFFU) == key) row[x] = key;  // alpha 0
      if ((row[x] >> 24) != 0xFFU) see_through = true;
    }
  }
  look = see_through ? Sheet::Look::see_through : Sheet::Look::solid;
  return pixels;
}

bool read_whole_file(const std::string& path, std::string& bytes) {
  std::ifstream file(native_path(path), std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size < 0) return false;
  bytes.resize(static_cast<std::size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(bytes.data(), size));
}

// A texture of the given layout holding the 32-bit pixels as they are: the
// renderer keeps its own copy, so the decoded pixels can go right after.
sdl::Ptr<SDL_Texture> make_texture(SDL_Renderer* renderer, const SDL_Surface* pixels,
                                   Uint32 format) {
  sdl::Ptr<SDL_Texture> texture(
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h));
  if (!texture || SDL_UpdateTexture(texture.get(), nullptr, pixels->pixels, pixels->pitch) != 0) {
    return nullptr;
  }
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
  return texture;
}

}  // namespace

sdl::Ptr<SDL_Texture> SdlKit::Impl::make_solid_texture(SDL_Surface* pixels) {
  // The screen's layout differs from ARGB at most by ignoring the alpha
  // byte (see frame_format), which make_solid has set: the same bytes.
  make_solid(pixels);
  return make_texture(renderer.get(), pixels, frame->format->format);
}

int SdlKit::Impl::load_sheet(const std::string& path, std::shared_ptr<Sheet>& sheet) {
  if (!ready()) return -1;
  const std::optional<FileStamp> stamp = stamp_of(path);
  std::shared_ptr<Sheet> kept = std::move(released);
  if (kept && stamp && kept->path == path && kept->trans_colour == trans_colour &&
      kept->stamp == *stamp) {
    sheet = std::move(kept);
    return 0;
  }
  auto made = std::make_shared<Sheet>();
  made->path = path;
  made->trans_colour = trans_colour;
  if (stamp) made->stamp = *stamp;
  std::string bytes;
  if (!read_whole_file(path, bytes)) return -1;
  const PictureHeader header = read_picture_header(bytes);
  if (header.whole) {
    made->width = header.width;
    made->height = header.height;
  } else if (header.format != PictureFormat::other) {
    return -1;
  } else {
    made->decoded = decode_keyed(path, trans_colour, made->look);
    if (!made->decoded) return -1;
    made->width = made->decoded->w;
    made->height = made->decoded->h;
  }
  sheet = std::move(made);
  return 0;
}

bool SdlKit::Impl::use_sheet(Sheet& sheet) {
  sheet.last_drawn = flips;
  if (sheet.look != Sheet::Look::unknown) return true;
  sheet.decoded = decode_keyed(sheet.path, sheet.trans_colour, sheet.look);
  return sheet.decoded != nullptr;
}

sdl::Ptr<SDL_Surface> SdlKit::Impl::take_pixels(Sheet& sheet) {
  if (sheet.decoded) return std::move(sheet.decoded);
  Sheet::Look look = Sheet::Look::unknown;
  return decode_keyed(sheet.path, sheet.trans_colour, look);
}

SDL_Texture* SdlKit::Impl::texture_of(Sheet& sheet, bool transparent) {
  if (!use_sheet(sheet)) return nullptr;
  if (transparent && sheet.look == Sheet::Look::see_through) {
    if (!sheet.see_through) {
      const sdl::Ptr<SDL_Surface> pixels = take_pixels(sheet);
      if (pixels) {
        sheet.see_through = make_texture(renderer.get(), pixels.get(), SDL_PIXELFORMAT_ARGB8888);
      }
    }
    return sheet.see_through.get();
  }
  if (!sheet.opaque) {
    const sdl::Ptr<SDL_Surface> pixels = take_pixels(sheet);
    if (pixels) sheet.opaque = make_solid_texture(pixels.get());
  }
  return sheet.opaque.get();
}

SDL_Surface* SdlKit::Impl::runs_of(Sheet& sheet) {
  if (!use_sheet(sheet) || sheet.look != Sheet::Look::see_through) return nullptr;
  if (!sheet.runs) {
    sheet.runs = take_pixels(sheet);
    if (!sheet.runs) return nullptr;
    SDL_SetSurfaceBlendMode(sheet.runs.get(), SDL_BLENDMODE_BLEND);
    // Coded at its first blit, which also frees the plain pixels.
    SDL_SetSurfaceRLE(sheet.runs.get(), 1);
  }
  return sheet.runs.get();
}

void SdlKit::Impl::release_unused_pixels(std::uint64_t unused_flips) {
  for (auto& [handle, image] : images) {
    Sheet& sheet = *image.sheet;
    if (flips - sheet.last_drawn > unused_flips && sheet.holds_pixels()) sheet.release_pixels();
  }
  if (released) released->release_pixels();
}

std::size_t SdlKit::pictures_holding_pixels() const {
  std::set<const Sheet*> holding;
  for (const auto& [handle, image] : impl_->images) {
    if (image.sheet->holds_pixels()) holding.insert(image.sheet.get());
  }
  return holding.size();
}

// --- images -------------------------------------------------------------------

int SdlKit::kit_load_image(const std::string& path, int) {
  Impl& k = *impl_;
  std::shared_ptr<Sheet> sheet;
  if (k.load_sheet(path, sheet) != 0) return -1;
  const int handle = k.next_image++;
  const SDL_Rect whole{0, 0, sheet->width, sheet->height};
  k.images.emplace(handle, Image{std::move(sheet), whole});
  return handle;
}

int SdlKit::kit_load_div_image(const std::string& path, int count, int columns, int, int cell_width,
                               int cell_height, int* handles, int) {
  Impl& k = *impl_;
  if (handles == nullptr || count <= 0) return -1;
  std::fill(handles, handles + count, -1);
  if (columns <= 0 || cell_width <= 0 || cell_height <= 0) return -1;
  std::shared_ptr<Sheet> sheet;
  if (k.load_sheet(path, sheet) != 0) return -1;
  const int rows_needed = (count + columns - 1) / columns;
  if (std::min(count, columns) * cell_width > sheet->width ||
      rows_needed * cell_height > sheet->height) {
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    const SDL_Rect cell{(i % columns) * cell_width, (i / columns) * cell_height, cell_width,
                        cell_height};
    handles[i] = k.next_image++;
    k.images.emplace(handles[i], Image{sheet, cell});
  }
  return 0;
}

int SdlKit::kit_get_image_size(int handle, int& width, int& height) {
  const Image* image = impl_->find_image(handle);
  if (image == nullptr) return -1;
  width = image->source.w;
  height = image->source.h;
  return 0;
}

int SdlKit::kit_delete_image(int handle, int) {
  Impl& k = *impl_;
  const auto it = k.images.find(handle);
  if (it == k.images.end()) return -1;
  if (it->second.sheet.use_count() == 1) k.released = std::move(it->second.sheet);
  k.images.erase(it);
  return 0;
}

}  // namespace vertil
