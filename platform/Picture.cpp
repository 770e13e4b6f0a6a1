/*
 * Decodes JPEG, PNG and BMP bytes into 32-bit bitmaps and writes bitmaps out as PNG.
 * LoadPictureFile and LoadBitmapW only fetch bytes; LoadPictureData picks the decoder by
 * signature. Each decoder checks or decodes its input first and then hands MakeBitmap a function
 * that yields one pixel word at a time. A failure on the way comes back as null.
 */
#include "platform/Picture.h"

#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Fs.h"
#include "platform/Resource.h"

namespace {

// Rows of 0xAARRGGBB words, written through a writer of (x, y) -> word.
template <class PixelAt>
HBITMAP MakeBitmap(int width, int height, PixelAt pixelAt) {
  HBITMAP bitmap = CreateBitmap32(width, height);
  if (!bitmap) return nullptr;
  BitmapPixels px(bitmap);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(px.Data() + y * px.Stride());
    for (int x = 0; x < width; ++x) row[x] = pixelAt(x, y);
  }
  return bitmap;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, which error_exit
// casts to the whole struct to find the jump buffer.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

HBITMAP LoadJpeg(const std::uint8_t* data, std::size_t size) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  // The default handler ends the process. This one must not return either, so it jumps back to the
  // setjmp below.
  err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  err.mgr.output_message = [](j_common_ptr) {};
  std::vector<std::uint8_t> rgb;  // before setjmp: nothing with a destructor is made after it
  int width = 0, height = 0;
  jpeg_create_decompress(&info);
  // Returns 0 when set, and 1 when a libjpeg call below has failed and jumped here.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Set after jpeg_read_header, which fills in the default, and before jpeg_start_decompress,
  // which fixes the output size. RGB output makes three bytes per pixel, as the buffer below
  // expects.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  rgb.resize(static_cast<std::size_t>(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    // output_scanline moves on with each row read, so it gives both the row's place in the buffer
    // and the end of the loop.
    JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return MakeBitmap(width, height, [&](int x, int y) {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
  });
}

// A read position in a block of memory; `at` never passes `size`.
struct Reader {
  const std::uint8_t* data;
  std::size_t size, at;
};

HBITMAP LoadPng(const std::uint8_t* data, std::size_t size) {
  Reader r{data, size, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int length) {
        auto* rd = static_cast<Reader*>(closure);
        // Compares with what remains, so the subtraction can't wrap. A short rest is an error and
        // not a partial read, which makes a cut-off PNG fail as a whole.
        if (rd->size - rd->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, rd->data + rd->at, length);
        rd->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &r);
  HBITMAP bitmap = nullptr;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // In cairo's RGB24 the top byte is undefined, so it is set to 0xFF below. ARGB32 words are
    // passed on as they are, with colours premultiplied by alpha.
    const bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    cairo_surface_flush(s);
    const auto* src = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    bitmap = MakeBitmap(w, h, [&](int x, int y) {
      std::uint32_t v = reinterpret_cast<const std::uint32_t*>(src + y * stride)[x];
      return opaque ? v | 0xFF000000u : v;
    });
  }
  // Cairo returns an error surface and not null on failure, so this runs on both paths.
  cairo_surface_destroy(s);
  return bitmap;
}

std::uint32_t Le32(const std::uint8_t* p) {
  // The top byte is widened to unsigned first, as shifting it by 24 as an int could reach the sign
  // bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

HBITMAP LoadBmp(const std::uint8_t* data, std::size_t size) {
  // 14 bytes of file header and 40 of info header; the fixed fields read below lie within them.
  if (size < 54) return nullptr;
  const std::uint32_t offset = Le32(data + 10), header = Le32(data + 14);
  const std::int32_t width = static_cast<std::int32_t>(Le32(data + 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Le32(data + 22));
  const int bits = Le16(data + 28);
  const std::uint32_t compression = Le32(data + 30);
  // INT32_MIN is refused because the height is negated below and that value has no positive
  // counterpart.
  if (header < 40 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || width > 32767) return nullptr;
  if (compression != 0 && !(compression == 3 && bits == 32)) return nullptr;  // BI_RGB, or BI_BITFIELDS in BGRA order
  if (bits != 8 && bits != 24 && bits != 32) return nullptr;
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  if (height > 32767) return nullptr;
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
  // 16 bytes for 15 of colour.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  // Dividing the remaining bytes by the stride avoids a product that could overflow. The offset is
  // tested first so that the subtraction can't wrap.
  if (offset > size || (size - offset) / stride < static_cast<std::size_t>(height)) return nullptr;
  std::uint32_t colours = bits == 8 ? Le32(data + 46) : 0;
  // A count of 0 means the full 256 entries in a BMP; larger counts are cut to what a byte can
  // index.
  if (bits == 8 && (colours == 0 || colours > 256)) colours = 256;
  const std::size_t palette = 14 + header;
  // The palette has to end before the pixels start. As the offset is within the data, so is each
  // entry looked up below.
  if (bits == 8 && palette + colours * 4 > offset) return nullptr;
  return MakeBitmap(width, height, [&](int x, int y) -> std::uint32_t {
    // A positive height means the bottom row is stored first: with height 3, y = 0 reads stored
    // row 2.
    const std::uint8_t* row = data + offset + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    if (bits == 8) {
      const std::uint8_t index = row[x];
      // An index past the palette is drawn black and does not fail the picture.
      if (index >= colours) return 0xFF000000u;
      const std::uint8_t* c = data + palette + index * 4;
      return 0xFF000000u | c[2] << 16 | c[1] << 8 | c[0];
    }
    const std::uint8_t* p = row + x * (bits / 8);
    return 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];  // BMP alpha is unreliable: drawn opaque
  });
}

}  // namespace

HBITMAP LoadPictureData(const std::uint8_t* data, std::size_t size) {
  // The signature tests read up to four bytes. An empty file ends here too.
  if (!data || size < 4) return nullptr;
  if (data[0] == 0xFF && data[1] == 0xD8) return LoadJpeg(data, size);
  if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return LoadPng(data, size);
  if (data[0] == 'B' && data[1] == 'M') return LoadBmp(data, size);
  return nullptr;
}

HBITMAP LoadPictureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadPictureData(bytes.data(), bytes.size());
}

BOOL SaveBitmapPng(HBITMAP bitmap, const std::string& path) {
  BitmapPixels px(bitmap);
  if (!px) return FALSE;
  FILE* file = FsCreateFile(path);
  if (!file) return FALSE;
  const auto write = [](void* out, const unsigned char* data, unsigned int size) {
    return std::fwrite(data, 1, size, static_cast<FILE*>(out)) == size ? CAIRO_STATUS_SUCCESS
                                                                       : CAIRO_STATUS_WRITE_ERROR;
  };
  const bool ok = cairo_surface_write_to_png_stream(px.Surface(), write, file) == CAIRO_STATUS_SUCCESS;
  // fclose runs whatever `ok` says, so the file is closed on each path. Its result counts, because
  // buffered bytes may fail to be written only then.
  return std::fclose(file) == 0 && ok ? TRUE : FALSE;
}

HBITMAP LoadBitmapW(HINSTANCE module, int id) {
  HRSRC res = FindResourceW(module, id, RT_BITMAP);
  if (!res) return nullptr;
  const void* bytes = LockResource(LoadResource(module, res));
  return LoadPictureData(static_cast<const std::uint8_t*>(bytes), SizeofResource(module, res));
}
