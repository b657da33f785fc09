/*
 * Lays the report out on A4 landscape PDF pages, using Pango to look up glyphs and Cairo to draw,
 * in two passes so that every page can show the total page count. While lines arrive, each event
 * is appended to an unlinked spool file and also run through the layout steps without a Cairo
 * context, which only counts pages. Finish then creates the PDF surface, replays the spool through
 * the same steps to draw, and completes the document. Fonts caches each character's glyph and
 * advance per style, and Wrap uses those advances in both passes.
 */
#include "lib/reportout/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "lib/reportout/utf8.h"

namespace pxq::reportout {
// The page writer's parts (a named namespace: PdfWriter::Impl holds them).
namespace pdf {

// A4 landscape in points.
constexpr double kWidth = 841.89, kHeight = 595.28;
// Page margins and cell padding are in points; a cell shows at most four wrapped lines, the last
// of which may end in an ellipsis.
constexpr double kMarginX = 22, kMarginTop = 22, kMarginBottom = 18;
constexpr double kPadX = 2, kPadY = 1.5;
constexpr int kMaxCellLines = 4;

// kBold and kTitle are both set bold. A line's height is 1.35 times its size, so a 7-point body
// line takes 9.45 points.
enum Style { kBody, kBold, kTitle, kStyleCount };
constexpr double kSizes[kStyleCount] = {7, 7, 13};
double LineHeight(Style s) { return kSizes[s] * 1.35; }

struct Glyph {
  int font = -1;  // -1: nothing to draw
  unsigned long index = 0;
  double advance = 0;
};

// Glyphs and advances of characters, looked up through Pango once each.
class Fonts {
 public:
  explicit Fonts(const std::string& lang) {
    context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // A resolution of 72 makes Pango's points equal the PDF's units, and with hinting off the
    // advances are the font's own widths, the same ones the PDF draws.
    pango_cairo_context_set_resolution(context_, 72);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, o);
    cairo_font_options_destroy(o);
    // "zh-Hant" puts the TC family first and any other language puts the SC family first; Pango is
    // also given the matching language.
    const bool traditional = lang == "zh-Hant";
    pango_context_set_language(context_,
                               pango_language_from_string(traditional ? "zh-tw" : "zh-cn"));
    const std::string family = traditional ? "Noto Sans CJK TC,Noto Sans CJK SC,sans-serif"
                                           : "Noto Sans CJK SC,Noto Sans CJK TC,sans-serif";
    for (int s = 0; s < kStyleCount; ++s) {
      PangoFontDescription* d = pango_font_description_from_string(family.c_str());
      pango_font_description_set_size(d, static_cast<int>(kSizes[s] * PANGO_SCALE));
      if (s != kBody) pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
      // Each style keeps its own layout with its font set once, so a lookup only has to change the
      // layout's text.
      layouts_[s] = pango_layout_new(context_);
      pango_layout_set_font_description(layouts_[s], d);
      pango_font_description_free(d);
    }
  }
  ~Fonts() {
    for (PangoLayout* l : layouts_)
      if (l) g_object_unref(l);
    for (PangoFont* f : fonts_) g_object_unref(f);
    g_object_unref(context_);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  const Glyph& Get(Style s, char32_t c) {
    // Control characters are measured and drawn as a blank.
    if (c < 0x20 || c == 0x7F) c = ' ';
    // ASCII glyphs are kept in fixed arrays with a ready flag and all other characters in a map,
    // so each character goes through Pango only once per style.
    if (c < 128) {
      Glyph& g = ascii_[s][c];
      if (!asciiReady_[s][c]) {
        g = Lookup(s, c);
        asciiReady_[s][c] = true;
      }
      return g;
    }
    auto it = others_[s].find(c);
    if (it == others_[s].end()) it = others_[s].emplace(c, Lookup(s, c)).first;
    return it->second;
  }

  cairo_scaled_font_t* Scaled(int font) const { return scaled_[static_cast<size_t>(font)]; }

 private:
  Glyph Lookup(Style s, char32_t c) {
    char buf[4];
    const int n = Encode(c, buf);
    pango_layout_set_text(layouts_[s], buf, n);
    // Only one character is laid out, so the first glyph of the first run is the glyph that shows
    // it.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layouts_[s], 0);
    Glyph g;
    if (!line || !line->runs) return g;
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    if (!run->glyphs || run->glyphs->num_glyphs < 1) return g;
    const PangoGlyphInfo& info = run->glyphs->glyphs[0];
    if (info.glyph == PANGO_GLYPH_EMPTY && c == ' ') return Blank(s, info);
    // A character that no font has falls back to U+FFFD, which falls back to '?'. A missing '?'
    // yields an empty glyph that draws nothing, so the recursion ends there.
    if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 || info.glyph == PANGO_GLYPH_EMPTY)
      return c == '?' ? g : Get(s, c == 0xFFFD ? '?' : 0xFFFD);
    g.index = info.glyph;
    g.advance = static_cast<double>(info.geometry.width) / PANGO_SCALE;
    PangoFont* font = run->item->analysis.font;
    // Each distinct PangoFont gets an index into fonts_ and scaled_, and the glyph stores that
    // index; Text batches consecutive glyphs that share an index.
    for (size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i] == font) g.font = static_cast<int>(i);
    if (g.font < 0) {
      cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
      if (!scaled) return Glyph{};
      g.font = static_cast<int>(fonts_.size());
      // The reference taken here keeps the font, and with it the scaled font Cairo draws with,
      // alive until ~Fonts.
      fonts_.push_back(PANGO_FONT(g_object_ref(font)));
      scaled_.push_back(scaled);
    }
    return g;
  }

  // Pango leaves a blank without a glyph; the PDF gets the main font's space glyph, so its
  // text keeps the blanks.
  Glyph Blank(Style s, const PangoGlyphInfo& info) {
    // The '0' glyph only supplies the index of the main font; the advance stays Pango's width for
    // the blank.
    Glyph g = Get(s, '0');
    g.advance = static_cast<double>(info.geometry.width) / PANGO_SCALE;
    if (g.font < 0) return g;
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    // When the main font has no single glyph for a space, the blank keeps its advance but draws
    // nothing.
    if (cairo_scaled_font_text_to_glyphs(Scaled(g.font), 0, 0, " ", 1, &glyphs, &n, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        n == 1)
      g.index = glyphs[0].index;
    else
      g.font = -1;
    cairo_glyph_free(glyphs);
    return g;
  }

  // Encodes one code point as UTF-8; for example, U+00E9 gives the two bytes C3 A9.
  static int Encode(char32_t c, char* out) {
    if (c < 0x80) {
      out[0] = static_cast<char>(c);
      return 1;
    }
    if (c < 0x800) {
      out[0] = static_cast<char>(0xC0 | (c >> 6));
      out[1] = static_cast<char>(0x80 | (c & 0x3F));
      return 2;
    }
    if (c < 0x10000) {
      out[0] = static_cast<char>(0xE0 | (c >> 12));
      out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (c & 0x3F));
      return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
  }

  PangoContext* context_ = nullptr;
  std::array<PangoLayout*, kStyleCount> layouts_{};
  std::array<std::array<Glyph, 128>, kStyleCount> ascii_{};
  std::array<std::array<bool, 128>, kStyleCount> asciiReady_{};
  std::array<std::unordered_map<char32_t, Glyph>, kStyleCount> others_;
  std::vector<PangoFont*> fonts_;
  std::vector<cairo_scaled_font_t*> scaled_;
};

// A line of a wrapped text: bytes [begin, end), its width, and whether an ellipsis ends it.
struct Piece {
  // The offsets are bytes into the wrapped text, and when ellipsis is set the width includes the
  // ellipsis.
  size_t begin = 0, end = 0;
  double width = 0;
  bool ellipsis = false;
};

// Lines of the spool: the event kind, then texts as length and bytes.
class Spool {
 public:
  explicit Spool(const std::filesystem::path& folder) {
    // The spool is placed in the target's folder. Unlinking it right after creation leaves it
    // reachable only through this descriptor.
    std::string pattern = (folder / ".report-spool.XXXXXX").string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot create the page spool");
    ::unlink(pattern.c_str());  // gone with the process, whatever happens
    file_ = ::fdopen(fd, "w+b");
    if (!file_) {
      ::close(fd);
      throw std::runtime_error("cannot open the page spool");
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  }
  ~Spool() {
    if (file_) std::fclose(file_);
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  void PutByte(char c) { Put(&c, 1); }
  // Counts are written in the machine's own byte order, and only this process reads them back.
  void PutCount(uint32_t n) { Put(&n, sizeof n); }
  void PutText(std::string_view s) {
    PutCount(static_cast<uint32_t>(s.size()));
    Put(s.data(), s.size());
  }
  // This must run between the last write and the first read: the flush pushes the buffered bytes
  // out, and rewind moves the position back to the start.
  void Rewind() {
    if (std::fflush(file_) != 0) throw std::runtime_error("cannot write the page spool");
    std::rewind(file_);
  }
  // False at the end.
  bool GetByte(char& c) { return std::fread(&c, 1, 1, file_) == 1; }
  uint32_t GetCount() {
    uint32_t n = 0;
    Get(&n, sizeof n);
    return n;
  }
  void GetText(std::string& s) {
    s.resize(GetCount());
    Get(s.data(), s.size());
  }

 private:
  void Put(const void* p, size_t n) {
    if (std::fwrite(p, 1, n, file_) != n) throw std::runtime_error("cannot write the page spool");
  }
  void Get(void* p, size_t n) {
    // A short read means the spool does not hold what was written, so it raises instead of
    // replaying part of an event.
    if (n && std::fread(p, 1, n, file_) != n) throw std::runtime_error("the page spool is short");
  }
  FILE* file_ = nullptr;
};

}  // namespace pdf

using namespace pdf;

struct PdfWriter::Impl {
  Impl(const std::filesystem::path& path, ReportHead h)
      : path(path), head(std::move(h)), fonts(head.lang), spool(path.parent_path()) {
    double sum = 0;
    // Columns share the usable width in proportion to their width values, and a value of zero or
    // less counts as 1. For example, widths 2, 1 and 1 over the 797.89 usable points give colX 22,
    // 420.9, 620.4 and 819.89.
    for (const Column& c : head.columns) sum += c.width > 0 ? c.width : 1;
    double x = kMarginX;
    for (const Column& c : head.columns) {
      colX.push_back(x);
      x += (kWidth - 2 * kMarginX) * (c.width > 0 ? c.width : 1) / (sum > 0 ? sum : 1);
    }
    // The last edge is set exactly on the right margin, so rounding in the sum never moves it.
    colX.push_back(kWidth - kMarginX);
    // The parts of every page that do not depend on the lines.
    for (size_t i = 0; i < head.columns.size(); ++i) {
      std::vector<Piece> p;
      // Column titles wrap to at most 3 lines, and the tallest title sets the height of the title
      // row on every page.
      Wrap(kBold, head.columns[i].title, CellWidth(i), 3, p);
      titleLines = std::max(titleLines, static_cast<int>(p.size()));
    }
    if (!head.conditions.empty()) {
      conditionText = head.conditionsLabel + ": ";
      for (size_t i = 0; i < head.conditions.size(); ++i)
        conditionText +=
            (i ? "; " : "") + head.conditions[i].first + " " + head.conditions[i].second;
      std::vector<Piece> p;
      Wrap(kBody, conditionText, kWidth - 2 * kMarginX, 3, p);
      conditionLines = static_cast<int>(p.size());
    }
    for (const Block& b : head.blocks) {
      if (b.lines.empty()) continue;
      (b.everyPage ? everyBlocks : onceBlocks).push_back(&b);
    }
    // This sums the same steps DrawHead takes, so the title row's bottom rule lands on bodyTop.
    // With no conditions and one title line, 17.55 + 9.45 + 4 + 9.45 + 3 = 43.45, which makes
    // bodyTop 65.45.
    headHeight = LineHeight(kTitle) + LineHeight(kBody) * (1 + conditionLines) + 4 +
                 LineHeight(kBold) * titleLines + 2 * kPadY;
    everyHeight = BlocksHeight(everyBlocks);
    onceHeight = BlocksHeight(onceBlocks);
    bodyTop = kMarginTop + headHeight;
    // The page-number line and the every-page blocks sit below bodyBottom; with no such blocks it
    // is 595.28 − 18 − 9.45 − 4 = 563.83.
    bodyBottom = kHeight - kMarginBottom - LineHeight(kBody) - 4 - everyHeight;
  }

  ~Impl() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }

  double CellWidth(size_t c) const { return colX[c + 1] - colX[c] - 2 * kPadX; }

  static double BlocksHeight(const std::vector<const Block*>& blocks) {
    size_t lines = 0;
    for (const Block* b : blocks) lines = std::max(lines, b->lines.size());
    // The height is one line for the labels, plus the longest block's lines, plus a 4-point gap; a
    // block of three lines gives 9.45 × 4 + 4 = 41.8.
    return blocks.empty() ? 0 : LineHeight(kBody) * static_cast<double>(lines + 1) + 4;
  }

  // Breaks `text` into lines no wider than `width`, after a blank where one is near, else
  // between characters; beyond `maxLines` the last line ends with an ellipsis.
  void Wrap(Style s, std::string_view text, double width, int maxLines, std::vector<Piece>& out) {
    out.clear();
    Piece line;
    size_t lastBlank = std::string::npos;
    double widthAtBlank = 0;
    for (size_t i = 0; i < text.size();) {
      const size_t at = i;
      const char32_t c = NextCodePoint(text, i);
      const double adv = fonts.Get(s, c).advance;
      // A line breaks only when it already holds a character, so a character wider than the box
      // still gets a line of its own and the loop always moves on.
      if (line.width + adv > width && at > line.begin) {
        // On reaching the last allowed line, the rest of the text is replaced by an ellipsis
        // instead of another line.
        if (static_cast<int>(out.size()) + 1 == maxLines) {
          // Keep what fits with the ellipsis.
          const double ell = fonts.Get(s, 0x2026).advance;
          size_t end = line.begin;
          double w = 0;
          for (size_t k = line.begin; k < at;) {
            const size_t before = k;
            const double a = fonts.Get(s, NextCodePoint(text, k)).advance;
            // Characters are kept while they and the ellipsis still fit; end is the byte just past
            // the last character kept.
            if (w + a + ell > width) break;
            w += a;
            end = k;
            (void)before;
          }
          out.push_back({line.begin, end, w + ell, true});
          return;
        }
        // The break comes after the line's last blank, which stays at the end of the earlier line,
        // and the characters after the blank move on with their width. For example, at width 20
        // with advances of 7, "a bc" gives "a " (14) and "bc" (14).
        if (lastBlank != std::string::npos && lastBlank > line.begin) {
          out.push_back({line.begin, lastBlank, widthAtBlank, false});
          line.begin = lastBlank;
          line.width -= widthAtBlank;
        } else {
          out.push_back({line.begin, at, line.width, false});
          line.begin = at;
          line.width = 0;
        }
        lastBlank = std::string::npos;
      }
      line.width += adv;
      if (c == ' ') {
        lastBlank = i;
        widthAtBlank = line.width;
      }
    }
    line.end = text.size();
    // An empty text still yields one empty piece, so callers always get at least one line.
    if (line.end > line.begin || out.empty()) out.push_back(line);
  }

  // --- Drawing ---------------------------------------------------------------------------

  void Text(Style s, std::string_view text, size_t begin, size_t end, double x, double top) {
    const double baseline = top + kSizes[s] * 1.05;
    for (size_t i = begin; i < end;) {
      const size_t at = i;
      const Glyph& g = fonts.Get(s, NextCodePoint(text, i));
      if (g.font >= 0) {
        // Consecutive glyphs of one font go out in a single cairo_show_text_glyphs call, so a
        // change of font sends the pending batch first.
        if (g.font != batchFont) FlushText();
        batchFont = g.font;
        batchText.append(text.data() + at, i - at);
        batchGlyphs.push_back({g.index, x, baseline});
        // Each character's UTF-8 bytes map to its one glyph, so the PDF keeps the text for
        // searching and copying.
        batchClusters.push_back({static_cast<int>(i - at), 1});
      }
      // A glyph with no font draws nothing but still moves x on.
      x += g.advance;
    }
  }
  // The ellipsis takes three bytes in UTF-8, hence the end of 3.
  void Ellipsis(Style s, double x, double top) { Text(s, "\u2026", 0, 3, x, top); }

  void FlushText() {
    if (batchGlyphs.empty()) return;
    cairo_set_scaled_font(cr, fonts.Scaled(batchFont));
    cairo_show_text_glyphs(cr, batchText.data(), static_cast<int>(batchText.size()),
                           batchGlyphs.data(), static_cast<int>(batchGlyphs.size()),
                           batchClusters.data(), static_cast<int>(batchClusters.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
    batchText.clear();
    batchGlyphs.clear();
    batchClusters.clear();
  }

  // A wrapped text in a box of `width` from `x`; right-aligned when asked.
  void Wrapped(Style s, std::string_view text, double x, double top, double width, int maxLines,
               bool right, bool centre = false) {
    Wrap(s, text, width, maxLines, pieces);
    for (const Piece& p : pieces) {
      const double w = p.width;
      // Right alignment is used for number columns, and centring for the title, the page number
      // and the empty text.
      const double left = right ? x + width - w : centre ? x + (width - w) / 2 : x;
      Text(s, text, p.begin, p.end, left, top);
      if (p.ellipsis) Ellipsis(s, left + w - fonts.Get(s, 0x2026).advance, top);
      top += LineHeight(s);
    }
  }

  double Width(Style s, std::string_view text) {
    double w = 0;
    for (size_t i = 0; i < text.size();) w += fonts.Get(s, NextCodePoint(text, i)).advance;
    return w;
  }

  void DrawHead() {
    double y = kMarginTop;
    const double full = kWidth - 2 * kMarginX;
    Wrapped(kTitle, head.title, kMarginX, y, full, 1, false, true);
    y += LineHeight(kTitle);
    // The meta line: the first item (with the section caption) left, the last right, the
    // others between.
    const size_t n = head.meta.size();
    for (size_t i = 0; i < n; ++i) {
      std::string text = head.meta[i];
      if (i == 0 && !caption.empty()) text += "  " + caption;
      const double w = Width(kBody, text);
      // For example, with three meta items, the first starts at the left margin, the last ends at
      // the right margin, and the second is centred on the middle of the page.
      const double x =
          n == 1 || i == 0 ? kMarginX
          : i + 1 == n
              ? kWidth - kMarginX - w
              : kMarginX + full * static_cast<double>(i) / static_cast<double>(n - 1) - w / 2;
      Text(kBody, text, 0, text.size(), x, y);
    }
    y += LineHeight(kBody);
    if (conditionLines > 0) {
      Wrapped(kBody, conditionText, kMarginX, y, full, 3, false);
      y += LineHeight(kBody) * conditionLines;
    }
    y += 4;
    tableTop = y;
    const double h = LineHeight(kBold) * titleLines + 2 * kPadY;
    // Pending glyphs are sent before the grey fill changes the source, because Cairo paints text
    // with the source that is current at the call.
    FlushText();
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_rectangle(cr, kMarginX, y, full, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (size_t c = 0; c < head.columns.size(); ++c)
      Wrapped(kBold, head.columns[c].title, colX[c] + kPadX, y + kPadY, CellWidth(c), 3,
              head.columns[c].kind == Column::Kind::Number);
    // Rule positions gathered on the page are stroked in DrawFoot, together with the column edges
    // from tableTop to tableBottom.
    rules.push_back(y);
    rules.push_back(y + h);
  }

  void DrawBlocks(const std::vector<const Block*>& blocks, double y) {
    if (blocks.empty()) return;
    const double w = (kWidth - 2 * kMarginX) / static_cast<double>(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      const double x = kMarginX + w * static_cast<double>(i);
      double top = y + 4;
      Wrapped(kBold, blocks[i]->label, x, top, w - 8, 1, false);
      for (const std::string& line : blocks[i]->lines) {
        top += LineHeight(kBody);
        Wrapped(kBody, line, x, top, w - 8, 1, false);
      }
    }
  }

  void DrawFoot() {
    // The every-page blocks start at bodyBottom, below the last row that any page can hold.
    DrawBlocks(everyBlocks, bodyBottom);
    // This runs only in the drawing pass, where pagesTotal already holds the first pass's count;
    // for example, "Page " 3 " of " 12.
    const std::string number = head.pageBefore + std::to_string(page) + head.pageBetween +
                               std::to_string(pagesTotal) + head.pageAfter;
    Wrapped(kBody, number, kMarginX, kHeight - kMarginBottom - LineHeight(kBody),
            kWidth - 2 * kMarginX, 1, false, true);
    // The table's rules: a line under each row, the columns' edges from the titles down.
    FlushText();
    cairo_set_line_width(cr, 0.4);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    for (double r : rules) {
      cairo_move_to(cr, kMarginX, r);
      cairo_line_to(cr, kWidth - kMarginX, r);
    }
    for (double x : colX) {
      cairo_move_to(cr, x, tableTop);
      cairo_line_to(cr, x, tableBottom);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    rules.clear();
  }

  // --- Pages: the same steps count the pages and draw them ----------------------------------

  void StartPage() {
    ++page;
    rowsOnPage = 0;
    // y restarts at bodyTop in both passes; in the drawing pass, DrawHead's title row ends at that
    // same height, and tableBottom starts there for the column edges.
    y = bodyTop;
    if (cr) DrawHead();
    tableBottom = y;
  }
  void EndPage() {
    // EndPage does nothing before the first StartPage, so Room and DoSection can call the pair
    // without checking.
    if (page == 0) return;
    if (cr) {
      DrawFoot();
      FlushText();
      cairo_show_page(cr);
    }
  }
  // Room for a row of `height`: a new page when the page is full.
  void Room(double height) {
    // The first row always opens the first page. After that, a row moves to a new page only when
    // the current page already holds a row, so a row taller than the body is still placed.
    if (page == 0 || (y + height > bodyBottom && rowsOnPage > 0)) {
      EndPage();
      StartPage();
    }
  }

  void DoSection(const std::string& text) {
    // There is no break for the first section or before any page exists; without a break, a new
    // caption shows from the next page's head onwards.
    const bool breakPage = head.breakSections && sections > 0 && page > 0;
    ++sections;
    caption = text;
    if (breakPage) {
      EndPage();
      StartPage();
    }
  }

  void DoLine(const std::vector<std::string>& cells) {
    int lines = 1;
    const size_t n = std::min(cells.size(), head.columns.size());
    for (size_t c = 0; c < n; ++c) {
      // Most cells fit: a text narrower than the column at the widest character's width.
      if (cells[c].size() * kSizes[kBody] <= CellWidth(c)) continue;
      Wrap(kBody, cells[c], CellWidth(c), kMaxCellLines, pieces);
      lines = std::max(lines, static_cast<int>(pieces.size()));
    }
    // The cell with the most lines sets the height; a cell wrapped to 4 lines gives 9.45 × 4 + 3 =
    // 40.8 points.
    const double h = LineHeight(kBody) * lines + 2 * kPadY;
    // Room comes before drawing, so the row is drawn on the same page it was counted on in the
    // first pass.
    Room(h);
    if (cr) {
      for (size_t c = 0; c < n; ++c)
        Wrapped(kBody, cells[c], colX[c] + kPadX, y + kPadY, CellWidth(c), kMaxCellLines,
                head.columns[c].kind == Column::Kind::Number);
      rules.push_back(y + h);
    }
    y += h;
    tableBottom = y;
    ++rowsOnPage;
    // Only lines add to lineCount, so a report that holds only totals still shows the empty text.
    ++lineCount;
  }

  void DoTotal(const std::string& label,
               const std::vector<std::pair<size_t, std::string>>& values) {
    const double h = LineHeight(kBold) + 2 * kPadY;
    Room(h);
    if (cr) {
      const size_t first = values.empty() ? head.columns.size() : values.front().first;
      // The label spans from the left margin to the first value's column, or across the whole
      // table when there are no values.
      const double right = first < colX.size() ? colX[first] : colX.back();
      Wrapped(kBold, label, kMarginX + kPadX, y + kPadY, right - kMarginX - 2 * kPadX, 1, false);
      for (const auto& [c, text] : values)
        if (c < head.columns.size())
          Wrapped(kBold, text, colX[c] + kPadX, y + kPadY, CellWidth(c), 1, true);
      rules.push_back(y + h);
    }
    y += h;
    tableBottom = y;
    ++rowsOnPage;
  }

  void DoFinish() {
    if (page == 0) StartPage();
    // A report with no lines gets a centred two-line row holding the empty text.
    if (lineCount == 0) {
      Room(LineHeight(kBody) * 2);
      if (cr)
        Wrapped(kBody, head.emptyText, kMarginX, y + LineHeight(kBody) / 2, kWidth - 2 * kMarginX,
                1, false, true);
      y += LineHeight(kBody) * 2;
    }
    if (!onceBlocks.empty()) {
      // The once-printed blocks go after the last row and must fit above bodyBottom; otherwise
      // they open a new page.
      if (y + onceHeight > bodyBottom) {
        EndPage();
        StartPage();
      }
      if (cr) DrawBlocks(onceBlocks, y);
      y += onceHeight;
    }
    EndPage();
  }

  void ResetPages() {
    // Only the counters carried from event to event are reset here; StartPage sets y and
    // rowsOnPage itself.
    page = 0;
    sections = 0;
    lineCount = 0;
    caption.clear();
  }

  std::filesystem::path path;
  ReportHead head;
  Fonts fonts;
  Spool spool;
  std::vector<double> colX;
  int titleLines = 1, conditionLines = 0;
  std::string conditionText;
  std::vector<const Block*> everyBlocks, onceBlocks;
  double headHeight = 0, everyHeight = 0, onceHeight = 0, bodyTop = 0, bodyBottom = 0;

  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;  // set in the drawing pass only
  int page = 0, pagesTotal = 0, rowsOnPage = 0, sections = 0;
  size_t lineCount = 0;
  double y = 0, tableTop = 0, tableBottom = 0;
  std::string caption;
  std::vector<double> rules;
  std::vector<Piece> pieces;
  std::vector<std::string> cells;  // the line being read
  int batchFont = -1;
  std::string batchText;
  std::vector<cairo_glyph_t> batchGlyphs;
  std::vector<cairo_text_cluster_t> batchClusters;
};

PdfWriter::PdfWriter(const std::filesystem::path& path, ReportHead head)
    : impl_(std::make_unique<Impl>(path, std::move(head))) {}

PdfWriter::~PdfWriter() = default;

void PdfWriter::Section(const std::string& caption) {
  // Each event is spooled and then laid out at once, so the first pass counts pages as the lines
  // come.
  impl_->spool.PutByte('S');
  impl_->spool.PutText(caption);
  impl_->DoSection(caption);
}

void PdfWriter::Line(const std::vector<Cell>& cells) {
  Impl& m = *impl_;
  m.spool.PutByte('L');
  m.spool.PutCount(static_cast<uint32_t>(cells.size()));
  // The texts are copied into the reused m.cells, the same form the replay in Finish reads back.
  m.cells.resize(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    m.spool.PutText(cells[i].text);
    m.cells[i] = cells[i].text;
  }
  m.DoLine(m.cells);
}

void PdfWriter::Total(const TotalRow& row) {
  Impl& m = *impl_;
  m.spool.PutByte('T');
  m.spool.PutText(row.label);
  m.spool.PutCount(static_cast<uint32_t>(row.values.size()));
  std::vector<std::pair<size_t, std::string>> values;
  for (const auto& [c, cell] : row.values) {
    m.spool.PutCount(static_cast<uint32_t>(c));
    m.spool.PutText(cell.text);
    values.emplace_back(c, cell.text);
  }
  m.DoTotal(row.label, values);
}

void PdfWriter::Finish() {
  Impl& m = *impl_;
  // The first pass counted the pages; the second draws them from the spool.
  m.DoFinish();
  // The first pass's page count becomes the total that every page footer shows in the drawing
  // pass.
  m.pagesTotal = m.page;
  m.ResetPages();
  // The PDF file at path is created only now, once every event has been spooled.
  m.surface = cairo_pdf_surface_create(m.path.c_str(), kWidth, kHeight);
  if (cairo_surface_status(m.surface) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot create the PDF");
  cairo_pdf_surface_set_metadata(m.surface, CAIRO_PDF_METADATA_TITLE, m.head.title.c_str());
  m.cr = cairo_create(m.surface);
  m.spool.Rewind();
  char kind = 0;
  std::string label;
  std::vector<std::pair<size_t, std::string>> values;
  // Events replay in the order they were spooled, through the same Do steps, so the pages break
  // where the first pass broke them.
  while (m.spool.GetByte(kind)) {
    if (kind == 'S') {
      m.spool.GetText(label);
      m.DoSection(label);
    } else if (kind == 'L') {
      m.cells.resize(m.spool.GetCount());
      for (std::string& c : m.cells) m.spool.GetText(c);
      m.DoLine(m.cells);
    } else if (kind == 'T') {
      m.spool.GetText(label);
      values.resize(m.spool.GetCount());
      for (auto& [c, text] : values) {
        c = m.spool.GetCount();
        m.spool.GetText(text);
      }
      m.DoTotal(label, values);
    } else {
      // A byte other than S, L or T means the spool cannot be read any further.
      throw std::runtime_error("the page spool is damaged");
    }
  }
  m.DoFinish();
  // Cairo reports write errors through the surface status, which is checked once finishing has
  // written the file.
  cairo_surface_finish(m.surface);
  const cairo_status_t status = cairo_surface_status(m.surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot write the PDF: ") +
                             cairo_status_to_string(status));
}

// The value is 0 until Finish has run.
int PdfWriter::Pages() const { return impl_->pagesTotal; }

}  // namespace pxq::reportout
