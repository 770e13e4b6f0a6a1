/*
 * Writes a bitmap's colours to a JPEG or an uncompressed 24-bit BMP file, dropping alpha. Both
 * savers refuse an empty bitmap before creating a file and use RowBytes to turn each row of words
 * into bytes in the order their format needs. The JPEG goes to the file row by row through
 * libjpeg; the BMP is built whole in memory first.
 */
#include "platform/PictureSave.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Fs.h"

namespace {

// One row of 0xAARRGGBB words as bytes in the order given (0 red, 1 green, 2 blue).
void RowBytes(BitmapPixels& px, int y, const int order[3], std::uint8_t* out) {
  const auto* row = reinterpret_cast<const std::uint32_t*>(px.Data() + static_cast<size_t>(y) * px.Stride());
  for (int x = 0; x < px.Width(); ++x) {
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(row[x] >> 16), static_cast<std::uint8_t>(row[x] >> 8),
                                 static_cast<std::uint8_t>(row[x])};
    // With the order {2, 1, 0}, the word 0xFF102030 becomes the bytes 30 20 10.
    for (int c = 0; c < 3; ++c) out[x * 3 + c] = rgb[order[c]];
  }
}

// `mgr` comes first so that libjpeg's pointer to it can be cast back to this struct.
struct JpegSaveError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Writes the low `bytes` bytes of `value`, lowest first: 54 in four bytes is 36 00 00 00. The
// buffer must already reach that far.
void PutLe(std::vector<std::uint8_t>& out, size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

BOOL SaveBitmapJpeg(HBITMAP bitmap, const std::string& path, int quality) {
  BitmapPixels px(bitmap);
  if (!px || px.Width() <= 0 || px.Height() <= 0) return FALSE;
  FILE* file = FsCreateFile(path);
  if (!file) return FALSE;
  jpeg_compress_struct info;
  JpegSaveError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegSaveError*>(c->err)->jump, 1); };
  err.mgr.output_message = [](j_common_ptr) {};
  std::vector<std::uint8_t> row(static_cast<size_t>(px.Width()) * 3);  // before setjmp
  jpeg_create_compress(&info);
  // A libjpeg error, such as a failed write, lands here with 1. The compressor and the file are
  // both open by then, so both are let go.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return FALSE;
  }
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(px.Width());
  info.image_height = static_cast<JDIMENSION>(px.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs the input colour space set above, and must precede jpeg_set_quality, since it resets the
  // quality to its default.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  static const int kRgb[3] = {0, 1, 2};
  while (info.next_scanline < info.image_height) {
    RowBytes(px, static_cast<int>(info.next_scanline), kRgb, row.data());
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  // Writes out the last buffered data, so it has to come before fclose.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0 ? TRUE : FALSE;
}

BOOL SaveBitmapBmp(HBITMAP bitmap, const std::string& path) {
  BitmapPixels px(bitmap);
  if (!px || px.Width() <= 0 || px.Height() <= 0) return FALSE;
  const int w = px.Width(), h = px.Height();
  // Rounds a row up to a multiple of four: for w = 5, (15 + 3) & ~3 is 16. The spare bytes stay 0
  // from the vector's fill, as do header fields not set below.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  const size_t pixels = stride * static_cast<size_t>(h);
  // File header (14 bytes) and BITMAPINFOHEADER (40 bytes); rows bottom-up, BGR.
  std::vector<std::uint8_t> out(54 + pixels, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLe(out, 2, static_cast<std::uint32_t>(out.size()), 4);
  PutLe(out, 10, 54, 4);
  PutLe(out, 14, 40, 4);
  PutLe(out, 18, static_cast<std::uint32_t>(w), 4);
  // A positive height declares the rows bottom-up, which the loop below must match.
  PutLe(out, 22, static_cast<std::uint32_t>(h), 4);
  PutLe(out, 26, 1, 2);
  PutLe(out, 28, 24, 2);
  PutLe(out, 34, static_cast<std::uint32_t>(pixels), 4);
  PutLe(out, 38, 2835, 4);  // 72 dpi
  PutLe(out, 42, 2835, 4);
  static const int kBgr[3] = {2, 1, 0};
  // Picture row 0 goes to the last stored row, h - 1.
  for (int y = 0; y < h; ++y) RowBytes(px, y, kBgr, out.data() + 54 + stride * static_cast<size_t>(h - 1 - y));
  FILE* file = FsCreateFile(path);
  if (!file) return FALSE;
  const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The file is closed even after a short write, and a failed close makes the save fail.
  return std::fclose(file) == 0 && ok ? TRUE : FALSE;
}
