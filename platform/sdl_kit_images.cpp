#include "platform/sdl_kit.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <optional>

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

// The file's pixels as ARGB8888, or null.
sdl::Ptr<SDL_Surface> decode_argb(const std::string& path) {
  sdl::Ptr<SDL_Surface> loaded(IMG_Load(native_path(path).c_str()));
  if (!loaded) return nullptr;
  return sdl::Ptr<SDL_Surface>(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

sdl::Ptr<SDL_Texture> make_texture(SDL_Renderer* renderer, SDL_Surface* pixels) {
  sdl::Ptr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, pixels));
  if (texture) SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
  return texture;
}

}  // namespace

sdl::Ptr<SDL_Texture> SdlKit::Impl::make_solid_texture(SDL_Surface* pixels) {
  if (pixels->format->format == frame->format->format) return make_texture(renderer.get(), pixels);
  const sdl::Ptr<SDL_Surface> same(SDL_ConvertSurface(pixels, frame->format, 0));
  return same ? make_texture(renderer.get(), same.get()) : nullptr;
}

// Decodes the file and builds its texture, turning the colour-key colour
// into transparent pixels.
int SdlKit::Impl::load_sheet(const std::string& path, std::shared_ptr<Sheet>& sheet) {
  if (!ready()) return -1;
  const std::optional<FileStamp> stamp = stamp_of(path);
  std::shared_ptr<Sheet> kept = std::move(released);
  if (kept && stamp && kept->path == path && kept->trans_colour == trans_colour &&
      kept->stamp == *stamp) {
    sheet = std::move(kept);
    return 0;
  }
  sdl::Ptr<SDL_Surface> pixels = decode_argb(path);
  if (!pixels) return -1;
  const Uint32 key = static_cast<Uint32>(trans_colour & 0xFFFFFF);
  bool see_through = false;
  for (int y = 0; y < pixels->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
    for (int x = 0; x < pixels->w; ++x) {
      if ((row[x] & 0xFFFFFFU) == key) row[x] = key;  // alpha 0
      if ((row[x] >> 24) != 0xFFU) see_through = true;
    }
  }
  auto made = std::make_shared<Sheet>();
  made->path = path;
  made->width = pixels->w;
  made->height = pixels->h;
  made->trans_colour = trans_colour;
  if (stamp) made->stamp = *stamp;
  if (see_through) {
    made->see_through = make_texture(renderer.get(), pixels.get());
    if (!made->see_through) return -1;
    SDL_SetSurfaceBlendMode(pixels.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(pixels.get(), 1);
    made->runs = std::move(pixels);
  } else {
    made->opaque = make_solid_texture(pixels.get());
    if (!made->opaque) return -1;
  }
  sheet = std::move(made);
  return 0;
}

SDL_Texture* SdlKit::Impl::texture_of(Sheet& sheet, bool transparent) {
  if (transparent && sheet.see_through) return sheet.see_through.get();
  if (!sheet.opaque) {
    sdl::Ptr<SDL_Surface> pixels = decode_argb(sheet.path);
    if (pixels) {
      make_solid(pixels.get());
      sheet.opaque = make_solid_texture(pixels.get());
    }
  }
  return sheet.opaque ? sheet.opaque.get() : sheet.see_through.get();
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
