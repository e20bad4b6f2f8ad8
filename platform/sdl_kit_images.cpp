/*
 * Decodes picture files into pixel rows and turns them into the textures or run strips a sheet is
 * drawn from, and decides when those decoded pixels are dropped again. load_sheet only learns a
 * picture's size, from a read-ahead, the file's header or an SDL decode. The pixels are decoded at
 * the first draw: texture_of and runs_of go through use_sheet to make_form, which feeds a
 * read-ahead or decode_file into FormRows. FormRows picks the form while rows arrive and records
 * the sheet's look. release_unused_pixels drops the pixels of sheets not drawn for a while, and a
 * change of full-screen backdrop triggers it at once; the last deleted sheet waits in `released`
 * so that reloading the same unchanged file reuses it.
 */
#include "platform/sdl_kit.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "platform/picture_decoding.h"
#include "platform/picture_header.h"
#include "platform/sdl_kit_state.h"

namespace vertil {

namespace sdl {

// Opening at the end (ios::ate) makes tellg give the size. The result is false when the file
// cannot be opened, its size is unknown or the read comes up short; `bytes` may already be resized
// then.
bool read_whole_file(const std::string& path, std::string& bytes) {
  std::ifstream file(native_path(path), std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size < 0) return false;
  bytes.resize(static_cast<std::size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(bytes.data(), size));
}

}  // namespace sdl

using sdl::FileStamp;
using sdl::Form;
using sdl::Image;
using sdl::Sheet;
using sdl::stamp_of;

namespace {

using sdl::read_whole_file;

// Any other format the file may be in: BMP, read by SDL itself.
bool decode_other(const std::string& bytes, PixelRows& rows) {
  // SDL reads `bytes` in place. The 1 passed to SDL_LoadBMP_RW makes it close `source` whether or
  // not loading succeeds.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) return false;
  const sdl::Ptr<SDL_Surface> loaded(SDL_LoadBMP_RW(source, 1));
  if (!loaded) return false;
  // Converting to ARGB8888 gives 32-bit pixels in the layout PixelRows expects; rows are copied
  // one by one because pitch may exceed width * 4.
  const sdl::Ptr<SDL_Surface> pixels(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  // A false start() ends decoding before any row is copied; other_size relies on this to learn
  // only the size.
  if (!pixels || !rows.start(pixels->w, pixels->h)) return false;
  for (int y = 0; y < pixels->h; ++y) {
    const auto* from = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
    std::uint32_t* row = rows.row(y);
    if (row == nullptr) return false;
    std::memcpy(row, from, static_cast<std::size_t>(pixels->w) * 4);
    // finished(y) after each row lets the receiver rework that row (colour key, alpha) before the
    // next one.
    if (!rows.finished(y)) return false;
  }
  return true;
}

// Reads the whole file first and then decodes it with quiet set to false.
bool decode_file(const std::string& path, PixelRows& rows) {
  std::string bytes;
  return read_whole_file(path, bytes) && sdl::decode_picture(bytes, rows, false);
}

// Rows into a plain ARGB surface.
class SurfaceRows final : public PixelRows {
 public:
  // A failed surface creation returns false, which stops the decoder.
  bool start(int width, int height) override {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    return surface_ != nullptr;
  }
  // The decoder writes straight into the surface's memory; each row starts pitch bytes after the
  // previous one.
  std::uint32_t* row(int y) override {
    return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface_->pixels) +
                                            y * surface_->pitch);
  }
  // Rows need no further work here.
  bool finished(int) override { return true; }
  // Hands the surface to the caller and leaves surface_ empty.
  sdl::Ptr<SDL_Surface> take() { return std::move(surface_); }

 private:
  sdl::Ptr<SDL_Surface> surface_;
};

// The form a first draw wants, in the look it has, as the rows come: the
// solid texture, until a row shows a pixel that is not solid and the wanted
// form is a see-through one; what was decoded so far is then moved over.
// The colour key is applied as the rows are finished; a solid texture gets
// full alpha on every pixel. Runs are coded strip by strip. Solid
// textures take `frame`'s format.
class FormRows final : public PixelRows {
 public:
  // key_ keeps only the RGB part of trans_colour, so its alpha byte is 0: with trans_colour
  // 0xFF00FF, key_ is 0x00FF00FF.
  FormRows(SDL_Renderer* renderer, SDL_Surface* frame, int trans_colour, Sheet::Look look,
           Form wanted)
      : renderer_(renderer),
        solid_format_(frame->format->format),
        key_(static_cast<Uint32>(trans_colour & 0xFFFFFF)),
        look_(look),
        wanted_(wanted) {}
  // Unlocks a texture still locked when decoding stopped before finish().
  ~FormRows() override { unlock(); }
  FormRows(const FormRows&) = delete;
  FormRows& operator=(const FormRows&) = delete;

  // Only with an unknown look and a texture wanted does decoding begin in the solid form; a known
  // look, or runs, builds the wanted form directly.
  bool start(int width, int height) override {
    width_ = width;
    height_ = height;
    Form first = wanted_;
    if (look_ == Sheet::Look::unknown && wanted_ != Form::runs) first = Form::opaque;
    return make(first);
  }

  // rows_seen_ counts the rows handed out so far, so move_to knows how many to copy.
  std::uint32_t* row(int y) override {
    rows_seen_ = std::max(rows_seen_, y + 1);
    if (form_ == Form::runs) return runs_->row(y);
    return reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_);
  }

  // Example: with key_ 0x00FF00FF a decoded 0xFFFF00FF becomes 0x00FF00FF, whose alpha 0 marks the
  // picture as see-through.
  bool finished(int y) override {
    std::uint32_t* pixels = row(y);
    if (pixels == nullptr) return false;
    bool see_through = false;
    for (int x = 0; x < width_; ++x) {
      if ((pixels[x] & 0xFFFFFFU) == key_) pixels[x] = key_;  // alpha 0
      if ((pixels[x] >> 24) != 0xFFU) see_through = true;
    }
    // Only the first see-through row can switch forms. A move happens only when the solid form was
    // a guess made for an unknown look; with opaque wanted, the rows stay solid and the alpha is
    // forced back below.
    if (see_through && !found_see_through_) {
      found_see_through_ = true;
      if (form_ == Form::opaque && wanted_ != Form::opaque && look_ == Sheet::Look::unknown &&
          !move_to(wanted_)) {
        return false;
      }
    } else if (form_ == Form::runs && !found_see_through_ && look_ == Sheet::Look::unknown &&
               (y + 1 == sdl::RunStrips::strip_rows || y + 1 == height_)) {
      // Solid through its first strip, still plain: most likely a solid
      // picture, whose form is the solid texture.
      if (!move_to(Form::opaque)) return false;
    }
    // Fetched again because move_to may have replaced the buffer the row lives in.
    pixels = row(y);
    if (pixels == nullptr) return false;
    // A solid texture keeps no alpha: key pixels become opaque too.
    if (form_ == Form::opaque) {
      for (int x = 0; x < width_; ++x) pixels[x] |= 0xFF000000U;
    }
    return true;
  }

  // Once every row is finished: what was decoded, in its form. False when
  // the last runs could not be coded.
  bool finish(Sheet& sheet) {
    // The texture must be unlocked before the renderer draws it.
    unlock();
    // Runs need a last coding step; when it fails nothing is stored in the sheet.
    if (form_ == Form::runs && !runs_->finish()) return false;
    // The look is set once, from the first decode; later decodes for another form keep it.
    if (sheet.look == Sheet::Look::unknown) {
      sheet.look = found_see_through_ ? Sheet::Look::see_through : Sheet::Look::solid;
    }
    // Stored under the form actually built, which may differ from `wanted`: a see-through texture
    // wanted for a wholly solid picture ends up in sheet.opaque.
    switch (form_) {
      case Form::runs:
        sheet.runs = std::move(runs_);
        break;
      case Form::see_through:
        sheet.see_through = std::move(texture_);
        break;
      case Form::opaque:
        sheet.opaque = std::move(texture_);
        break;
    }
    return true;
  }

 private:
  // form_ is set first so that row() reads from the new form.
  bool make(Form form) {
    form_ = form;
    if (form == Form::runs) {
      runs_ = std::make_unique<sdl::RunStrips>(width_, height_);
      return true;
    }
    // A solid texture takes the frame's format; a see-through one needs ARGB8888 to keep alpha.
    const Uint32 format =
        form == Form::opaque ? solid_format_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    // Streaming, so its pixels can be written in place: the renderer keeps
    // no other copy.
    texture_.reset(
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width_, height_));
    void* pixels = nullptr;
    int pitch = 0;
    // The texture stays locked until finish(), move_to or the destructor; pixels_ and pitch_ are
    // only meant to be used while it is locked.
    if (!texture_ || SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return false;
    locked_ = true;
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    pixels_ = static_cast<Uint8*>(pixels);
    pitch_ = pitch;
    return true;
  }

  // The rows so far, into another form: from the solid texture into the
  // see-through form wanted, or from the first strip of runs, still plain,
  // into the solid texture.
  bool move_to(Form form) {
    unlock();
    // The old texture and runs are held here so that they outlive the copy; they are freed on
    // return.
    const sdl::Ptr<SDL_Texture> old_texture = std::move(texture_);
    const std::unique_ptr<sdl::RunStrips> old_runs = std::move(runs_);
    const Form old_form = form_;
    const Uint8* from = pixels_;
    const int from_pitch = pitch_;
    if (!make(form)) return false;
    // Only the rows handed out so far are copied; the rest are decoded straight into the new form.
    for (int y = 0; y < rows_seen_; ++y) {
      const std::uint32_t* source = old_form == Form::runs
                                        ? old_runs->row(y)
                                        : reinterpret_cast<const std::uint32_t*>(
                                              from + static_cast<std::ptrdiff_t>(y) * from_pitch);
      std::uint32_t* to = row(y);
      if (source == nullptr || to == nullptr) return false;
      std::memcpy(to, source, static_cast<std::size_t>(width_) * 4);
    }
    return true;
  }

  // locked_ makes a second unlock do nothing.
  void unlock() {
    if (locked_) SDL_UnlockTexture(texture_.get());
    locked_ = false;
  }

  SDL_Renderer* renderer_;
  Uint32 solid_format_;
  Uint32 key_;
  Sheet::Look look_;
  Form wanted_;
  // The form being filled now, which start() or move_to may change.
  Form form_ = Form::opaque;
  int width_ = 0;
  int height_ = 0;
  int rows_seen_ = 0;
  // Set by the first row with any pixel whose alpha is not 0xFF.
  bool found_see_through_ = false;
  bool locked_ = false;
  sdl::Ptr<SDL_Texture> texture_;
  std::unique_ptr<sdl::RunStrips> runs_;
  // The locked texture's memory and its row stride.
  Uint8* pixels_ = nullptr;
  int pitch_ = 0;
};

// The size of a file in another format, which has no header to read it from.
bool other_size(const std::string& bytes, int& width, int& height) {
  // Records the size and returns false from start(), so decode_other stops before copying any row.
  class SizeOnly final : public PixelRows {
   public:
    bool start(int w, int h) override {
      width = w;
      height = h;
      return false;  // nothing more is needed
    }
    std::uint32_t* row(int) override { return nullptr; }
    bool finished(int) override { return false; }
    int width = 0;
    int height = 0;
  } size;
  // The result is always false here, since start() fails; the recorded size is what decides.
  decode_other(bytes, size);
  width = size.width;
  height = size.height;
  return width > 0 && height > 0;
}

}  // namespace

// PNG gets the quiet flag and JPEG does not; any other format goes to SDL's BMP reader.
bool sdl::decode_picture(const std::string& bytes, PixelRows& rows, bool quiet) {
  switch (read_picture_header(bytes).format) {
    case PictureFormat::png:
      return decode_png(bytes, rows, quiet);
    case PictureFormat::jpeg:
      return decode_jpeg(bytes, rows);
    case PictureFormat::other:
      break;
  }
  return decode_other(bytes, rows);
}

// A plain ARGB surface of the file, or nullptr when reading or decoding fails.
sdl::Ptr<SDL_Surface> sdl::load_picture_surface(const std::string& path) {
  SurfaceRows rows;
  if (!decode_file(path, rows)) return nullptr;
  return rows.take();
}

// A screen-sized sheet may first free the pixels of the screen it replaces.
bool SdlKit::Impl::make_form(Sheet& sheet, Form wanted) {
  make_way_for(sheet, sdl::settled_backdrop_flips);
  // A sheet that was let go and is needed again is marked came_back, which lengthens its wait in
  // release_unused_pixels when it is small.
  if (sheet.let_go_unused) {
    sheet.came_back = true;
    sheet.let_go_unused = false;
  }
  FormRows rows(renderer.get(), frame.get(), sheet.trans_colour, sheet.look, wanted);
  // The read-ahead is moved out so it is used at most once; a changed stamp falls through to
  // reading the file.
  if (const std::unique_ptr<WholePicture> ahead = std::move(sheet.read_ahead)) {
    // Read while the set-up's box waited: the file's pixels if it has not
    // been written since (as it would be read now).
    if (stamp_of(sheet.path) == sheet.stamp) return ahead->hand_over(rows) && rows.finish(sheet);
  }
  return decode_file(sheet.path, rows) && rows.finish(sheet);
}

// Returns 0 with `sheet` set, or -1. `released` is emptied on every call, whether or not it is
// reused.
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
  // The read-ahead is settled before it is asked for this picture; a match gives the size and
  // pixels without reading the file.
  settle_read_ahead();
  if (std::optional<sdl::ReadAhead::Picture> ahead =
          stamp ? read_ahead.take_picture(path, *stamp) : std::nullopt) {
    made->width = ahead->width;
    made->height = ahead->height;
    made->read_ahead = std::move(ahead->pixels);
    sheet = std::move(made);
    return 0;
  }
  // A header without the whole size can still be measured by an SDL decode, but only for the other
  // format; PNG or JPEG then fails.
  std::string bytes;
  if (!read_whole_file(path, bytes)) return -1;
  const PictureHeader header = read_picture_header(bytes);
  if (header.whole) {
    made->width = header.width;
    made->height = header.height;
  } else if (header.format != PictureFormat::other ||
             !other_size(bytes, made->width, made->height)) {
    return -1;
  }
  sheet = std::move(made);
  return 0;
}

// Records the current flip as the last draw; a sheet whose look is known needs no decoding here.
bool SdlKit::Impl::use_sheet(Sheet& sheet, Form wanted) {
  sheet.last_drawn = flips;
  if (sheet.look != Sheet::Look::unknown) return true;
  return make_form(sheet, wanted);
}

// A transparent draw gets the see-through texture only when the picture has see-through pixels.
// Example: a solid-looking sheet asked for transparency returns its opaque texture. A failed
// make_form leaves nullptr.
SDL_Texture* SdlKit::Impl::texture_of(Sheet& sheet, bool transparent) {
  if (!use_sheet(sheet, transparent ? Form::see_through : Form::opaque)) return nullptr;
  if (transparent && sheet.look == Sheet::Look::see_through) {
    if (!sheet.see_through) make_form(sheet, Form::see_through);
    return sheet.see_through.get();
  }
  if (!sheet.opaque) make_form(sheet, Form::opaque);
  return sheet.opaque.get();
}

// Runs exist only for see-through pictures; a solid one returns nullptr.
const sdl::RunStrips* SdlKit::Impl::runs_of(Sheet& sheet) {
  if (!use_sheet(sheet, Form::runs) || sheet.look != Sheet::Look::see_through) return nullptr;
  if (!sheet.runs) make_form(sheet, Form::runs);
  return sheet.runs.get();
}

// Example: with unused_flips 60 and a sheet last drawn at flip 100, its pixels go once flips
// reaches 161. With 0, every sheet not drawn on this flip goes.
void SdlKit::Impl::release_unused_pixels(std::uint64_t unused_flips) {
  for (auto& [handle, image] : images) {
    Sheet& sheet = *image.sheet;
    // Multiplied as long; small pictures that came back wait came_back_wait_factor times longer.
    const bool small = static_cast<long>(sheet.width) * sheet.height <= sdl::small_picture_pixels;
    const std::uint64_t wait =
        sheet.came_back && small ? unused_flips * sdl::came_back_wait_factor : unused_flips;
    if (flips - sheet.last_drawn > wait && sheet.holds_pixels()) {
      sheet.release_pixels();
      // Releases made with 0, for a screen change, leave let_go_unused false, so those sheets are
      // not marked came_back later.
      sheet.let_go_unused = unused_flips > 0;
    }
  }
  // The parked sheet from kit_delete_image always loses its pixels.
  if (released) released->release_pixels();
}

// True only when a previous backdrop exists, is not `next`, has been the backdrop for at least
// settled_flips and was not drawn on this flip.
bool SdlKit::Impl::old_screen_gone(const Sheet* next, std::uint64_t settled_flips) const {
  const std::shared_ptr<Sheet> before = backdrop_sheet.lock();
  // Two backdrops taking turns frame by frame are both kept: only one that
  // stayed a while is taken for a screen of its own.
  return before && before.get() != next && flips - backdrop_since >= settled_flips &&
         before->last_drawn != flips;
}

// gone is judged against the old backdrop, before backdrop_sheet is replaced.
void SdlKit::Impl::note_backdrop(const std::shared_ptr<Sheet>& sheet, std::uint64_t settled_flips) {
  if (backdrop_sheet.lock() == sheet) return;
  const bool gone = old_screen_gone(sheet.get(), settled_flips);
  backdrop_sheet = sheet;
  backdrop_since = flips;
  // The new screen's first draw: whatever it draws next that the old one
  // drew too is decoded again, once.
  if (gone) release_unused_pixels(0);
}

// Only a sheet exactly the size of the screen counts as a new screen.
void SdlKit::Impl::make_way_for(const Sheet& sheet, std::uint64_t settled_flips) {
  if (sheet.width != screen_width || sheet.height != screen_height) return;
  if (old_screen_gone(&sheet, settled_flips)) release_unused_pixels(0);
}

// Counted through a set because cells cut from one file share one Sheet.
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
  // Handles only increase; the whole picture becomes the source rectangle.
  const int handle = k.next_image++;
  const SDL_Rect whole{0, 0, sheet->width, sheet->height};
  k.images.emplace(handle, Image{std::move(sheet), whole});
  return handle;
}

// Example: count 10 with 4 columns needs 3 rows; 16x16 cells need a sheet at least 64 wide and 48
// high, and cell 5 is at (16, 16). On failure every handle stays -1.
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

// Gives the cell's size, not the sheet's.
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
  // The handle holding the sheet's last reference parks it in `released`, replacing any sheet
  // parked before.
  if (it->second.sheet.use_count() == 1) k.released = std::move(it->second.sheet);
  k.images.erase(it);
  return 0;
}

}  // namespace vertil
