/*
 * Measures and paints UTF-16 text with cairo, in the scaled font that belongs to the font record
 * in the device context's state. DrawTextW cuts the text to its length, drops prefixes, splits it
 * into lines, shortens them if asked, and then either measures them or hands each to DrawLine.
 * TextOutW goes straight to DrawLine. Layout and drawing share Advance and FontMetrics, which
 * round up to whole pixels, so a measured rectangle matches what is later drawn.
 */
#include "platform/DcText.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/DcRecord.h"
#include "platform/Font.h"
#include "platform/Text.h"

using gdi_detail::Dc;

namespace {

// A negative length reads up to the NUL; otherwise exactly `length` units are taken, with no
// search for a NUL. Null gives an empty string.
std::u16string TextOf(LPCWSTR text, int length) {
  if (!text) return {};
  if (length < 0) return std::u16string(text);
  return std::u16string(text, static_cast<size_t>(length));
}

struct Metrics {
  int ascent, height;
};

Metrics FontMetrics(cairo_scaled_font_t* font) {
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(font, &fe);
  const int ascent = static_cast<int>(std::ceil(fe.ascent));
  return {ascent, ascent + static_cast<int>(std::ceil(fe.descent))};
}

// Uses the pen advance rather than the inked width, so spaces count. Rounding is per string, so
// measure joined text as a whole instead of adding up its parts.
int Advance(cairo_scaled_font_t* font, const std::u16string& text) {
  if (text.empty()) return 0;
  cairo_text_extents_t te;
  cairo_scaled_font_text_extents(font, Utf8FromUtf16(text).c_str(), &te);
  return static_cast<int>(std::ceil(te.x_advance));
}

// One line of text with its cell at (x, y); the background filled when OPAQUE.
void DrawLine(Dc& dc, cairo_scaled_font_t* font, int x, int y, const std::u16string& text,
              const std::optional<RECT>& clip) {
  const Metrics m = FontMetrics(font);
  const int width = Advance(font, text);
  gdi_detail::Draw(dc, [&](cairo_t* cr) {
    // Cairo clips only what is drawn afterwards, so this precedes both the background and the
    // glyphs.
    if (clip) {
      cairo_rectangle(cr, clip->left, clip->top, RectWidth(*clip), RectHeight(*clip));
      cairo_clip(cr);
    }
    if (dc.state.bkMode == OPAQUE) {
      cairo_rectangle(cr, x, y, width, m.height);
      gdi_detail::SetSourceColor(cr, dc.state.bkColor);
      cairo_fill(cr);
    }
    cairo_set_scaled_font(cr, font);
    gdi_detail::SetSourceColor(cr, dc.state.textColor);
    // Cairo places text by its baseline, hence the ascent added to the top of the cell.
    cairo_move_to(cr, x, y + m.ascent);
    cairo_show_text(cr, Utf8FromUtf16(text).c_str());
  });
}

// A word wider than the line, broken between characters as an edit control
// does; every piece but the last goes to `lines`, the last is returned.
std::u16string BreakWord(cairo_scaled_font_t* font, std::u16string word, int width,
                         std::vector<std::u16string>* lines) {
  while (word.size() > 1 && Advance(font, word) > width) {
    // A piece takes at least one character, so the loop ends even when `width` is zero or
    // negative.
    size_t fit = 1;
    while (fit < word.size() && Advance(font, word.substr(0, fit + 1)) <= width) ++fit;
    lines->push_back(word.substr(0, fit));
    word.erase(0, fit);
  }
  return word;
}

// Words laid into lines no wider than `width` (a word wider than the line
// stands alone on its line, or with `breakWords` is broken).
void WrapInto(cairo_scaled_font_t* font, const std::u16string& para, int width, bool breakWords,
              std::vector<std::u16string>* lines) {
  std::u16string line;
  size_t i = 0;
  while (i < para.size()) {
    size_t end = para.find(u' ', i);
    if (end == std::u16string::npos) end = para.size();
    std::u16string word = para.substr(i, end - i);
    std::u16string tried = line.empty() ? word : line + u" " + word;
    // An empty line accepts any word, however wide. The space at a break is dropped, as is a
    // leading one, because an empty first word leaves the line empty.
    if (!line.empty() && Advance(font, tried) > width) {
      lines->push_back(line);
      line = word;
    } else {
      line = tried;
    }
    // The unbroken tail stays in `line`, so the next word can still join it.
    if (breakWords) line = BreakWord(font, line, width, lines);
    i = end + 1;
  }
  // Runs for an empty paragraph too, which keeps blank lines in the height.
  lines->push_back(line);
}

// Drops characters from the end until the rest fits with the dots. If not even the dots fit, they
// are returned alone and exceed `width`.
std::u16string WithEllipsis(cairo_scaled_font_t* font, std::u16string text, int width) {
  if (Advance(font, text) <= width) return text;
  while (!text.empty() && Advance(font, text + u"...") > width) text.pop_back();
  return text + u"...";
}

}  // namespace

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d || !text || length < 0) return FALSE;
  DrawLine(*d, ScaledFontFor(d->state.font), x, y, TextOf(text, length), std::nullopt);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size) {
  Dc* d = gdi_detail::FindDc(dc);
  // Null text is accepted with length 0 and measures as width 0 at the full cell height.
  if (!d || !size || length < 0 || (!text && length > 0)) return FALSE;
  cairo_scaled_font_t* font = ScaledFontFor(d->state.font);
  *size = SIZE{Advance(font, TextOf(text, length)), FontMetrics(font).height};
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d || !tm) return FALSE;
  cairo_scaled_font_t* font = ScaledFontFor(d->state.font);
  const Metrics m = FontMetrics(font);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(font, &fe);
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.height - m.ascent;
  tm->tmAveCharWidth = Advance(font, u"x");
  tm->tmMaxCharWidth = static_cast<LONG>(std::ceil(fe.max_x_advance));
  tm->tmWeight = d->state.font.lfWeight;
  return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
  Dc* d = gdi_detail::FindDc(dc);
  if (!d || !rect || !text) return 0;
  cairo_scaled_font_t* font = ScaledFontFor(d->state.font);
  const Metrics m = FontMetrics(font);
  std::u16string all = TextOf(text, length);
  if (!(format & DT_NOPREFIX)) all = StripPrefixes(all);
  std::erase(all, u'\r');
  const int width = RectWidth(*rect);

  std::vector<std::u16string> lines;
  if (format & DT_SINGLELINE) {
    std::erase(all, u'\n');
    lines.push_back(all);
  } else {
    size_t start = 0;
    // A text ending in a newline yields an empty last line: "a\n" makes two.
    for (;;) {
      size_t nl = all.find(u'\n', start);
      std::u16string para = all.substr(start, nl == std::u16string::npos ? std::u16string::npos : nl - start);
      if (format & DT_WORDBREAK) WrapInto(font, para, width, (format & DT_EDITCONTROL) != 0, &lines);
      else lines.push_back(para);
      if (nl == std::u16string::npos) break;
      start = nl + 1;
    }
  }
  if (format & DT_END_ELLIPSIS)
    for (auto& line : lines) line = WithEllipsis(font, line, width);

  const int total = m.height * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (auto& line : lines) widest = std::max(widest, Advance(font, line));
    if (!(format & DT_WORDBREAK) || widest > width) rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (RectHeight(*rect) - m.height) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - m.height;
  }
  std::optional<RECT> clip;
  if (!(format & DT_NOCLIP)) clip = *rect;
  for (auto& line : lines) {
    int x = rect->left;
    const int w = Advance(font, line);
    if (format & DT_CENTER) x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    DrawLine(*d, font, x, y, line, clip);
    y += m.height;
  }
  return total;
}

std::u16string StripPrefixes(const std::u16string& text) {
  std::u16string out;
  // A mark is skipped and the character after it copied unseen, so "a&&b&" becomes "a&b"; a mark
  // at the very end is dropped.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    else if (text[i] == u'&') continue;
    out += text[i];
  }
  return out;
}
