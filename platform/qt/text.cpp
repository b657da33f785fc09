/*
 * Converts between the model's byte strings and QString, using the code page that the font's
 * character set selects. It falls back to the ANSI code page and finally to Latin-1, so decoding
 * always yields a string. It also turns model fonts into QFont. Line heights and ascents are
 * measured from the font's typographic metrics when its OS/2 table provides them, and cached per
 * font key so that drawing and layout agree. Colours and frames of bitmaps are converted for
 * painting.
 */
#include "platform/qt/text.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

#include "platform/os/codepage.h"

namespace pxq::qt {

// Only the two Chinese character sets get fixed code pages, GB2312 936 and Big5 950; every other
// character set uses the system's ANSI code page.
int CodePageOf(const vcl::TFont& font) {
  switch (font.Charset()) {
    case vcl::GB2312_CHARSET:
      return 936;
    case vcl::CHINESEBIG5_CHARSET:
      return 950;
    default:
      return os::AnsiCodePage();
  }
}

// Latin-1 maps every byte to one character, so the last fallback cannot fail; unreadable bytes
// show as Latin-1 characters.
QString Decode(const vcl::TFont& font, std::string_view bytes) {
  std::optional<std::u16string> wide = os::MultiByteToWide(CodePageOf(font), bytes);
  if (!wide) wide = os::MultiByteToWide(os::AnsiCodePage(), bytes);
  return wide ? QString::fromStdU16String(*wide) : QString::fromLatin1(bytes.data(), bytes.size());
}

// Titles do not depend on any font, so they are decoded by the ANSI code page alone.
QString DecodeTitle(std::string_view bytes) {
  const std::optional<std::u16string> wide = os::MultiByteToWide(os::AnsiCodePage(), bytes);
  return wide ? QString::fromStdU16String(*wide) : QString::fromLatin1(bytes.data(), bytes.size());
}

std::string Encode(const vcl::TFont& font, const QString& text) {
  const std::u16string wide = text.toStdU16String();
  std::optional<std::string> bytes = os::WideToMultiByte(CodePageOf(font), wide);
  if (!bytes) bytes = os::WideToMultiByte(os::AnsiCodePage(), wide);
  return bytes ? *bytes : text.toLatin1().toStdString();
}

// A '&' marks the next character as the accelerator and is dropped: "&File" shows "File" and
// "A&&B" shows "A&B". A '&' at the very end is kept.
QString ShownCaption(const vcl::TFont& font, std::string_view caption) {
  std::string shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return Decode(font, shown);
}

// The byte prefix is decoded and its length in UTF-16 units counted. For example, in code page 936
// two double-byte characters take 4 bytes, so byte offset 2 gives index 1. The offset is first
// clamped to 0 and the string length.
int CharIndex(const vcl::TFont& font, std::string_view bytes, int byteOffset) {
  const size_t n = std::min(bytes.size(), static_cast<size_t>(std::max(byteOffset, 0)));
  return static_cast<int>(Decode(font, bytes.substr(0, n)).size());
}

// This is the inverse of CharIndex: the first charIndex characters are re-encoded, and the result
// is capped at the byte length in case re-encoding yields more bytes than the original.
int ByteOffset(const vcl::TFont& font, std::string_view bytes, int charIndex) {
  const QString text = Decode(font, bytes);
  const int n = std::clamp(charIndex, 0, static_cast<int>(text.size()));
  return static_cast<int>(std::min(Encode(font, text.left(n)).size(), bytes.size()));
}

QString FontFamily(const vcl::TFont& font) {
  // A font name is the system's own text (GB2312, "宋体") unless the font's character set says
  // Big5 (a form converted for a traditional-Chinese interface). Decoded by another ANSI code page
  // such as 437, where every byte decodes, it would name no installed font and Qt would fall back
  // on one of other metrics.
  const int codePage = font.Charset() == vcl::CHINESEBIG5_CHARSET ? 950 : 936;
  if (const auto wide = os::MultiByteToWide(codePage, font.Name()))
    return QString::fromStdU16String(*wide);
  return Decode(font, font.Name());
}

QFont ToQFont(const vcl::TFont& font) {
  QFont f(FontFamily(font));
  // The sign of Height is ignored, so both signs give the same pixel size; 0 becomes 1 pixel.
  f.setPixelSize(std::max(1, std::abs(font.Height())));
  f.setBold(font.Style().Contains(vcl::fsBold));
  f.setItalic(font.Style().Contains(vcl::fsItalic));
  f.setUnderline(font.Style().Contains(vcl::fsUnderline));
  f.setStrikeOut(font.Style().Contains(vcl::fsStrikeOut));
  if (font.Pitch() == vcl::fpFixed) f.setFixedPitch(true);
  return f;
}

namespace {

TextLine MeasureLine(const QFont& font) {
  const QFontMetrics metrics(font);
  TextLine line{metrics.height(), metrics.ascent()};
  // The typographic ascender and descender of the OS/2 table (bytes 68 to 71).
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
  const qreal unitsPerEm = raw.isValid() ? raw.unitsPerEm() : 0;
  if (os2.size() < 72 || unitsPerEm <= 0) return line;
  const auto* table = reinterpret_cast<const uchar*>(os2.constData());
  const int typoAscender = qFromBigEndian<qint16>(table + 68);
  const int typoDescender = qFromBigEndian<qint16>(table + 70);
  // The descender is usually negative, so ascender minus descender is the full line. For example,
  // with 880 and -120 at 1000 units per em and a 16 pixel font, the height is 16 and the ascent is
  // round(14.08) = 14.
  if (typoAscender <= 0 || typoAscender - typoDescender <= 0) return line;
  const qreal scale = raw.pixelSize() / unitsPerEm;
  line.height = std::max(1, qRound((typoAscender - typoDescender) * scale));
  line.ascent = std::clamp(qRound(typoAscender * scale), 1, line.height);
  return line;
}

}  // namespace

TextLine LineOf(const QFont& font) {
  // Fonts are measured once (texts are measured often, fonts are few).
  static QHash<QString, TextLine> lines;
  // font.key() covers family, size and style, so two QFont objects that render the same share one
  // cache entry.
  const QString key = font.key();
  auto it = lines.constFind(key);
  if (it == lines.constEnd()) it = lines.insert(key, MeasureLine(font));
  return *it;
}

void DrawTextLine(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                  const QString& text) {
  // The baseline comes from the cached ascent, so text sits where LineOf's height says the line
  // is, even when QFontMetrics would differ. For example, centring a 16 pixel line in a 20 pixel
  // rectangle puts its top 2 pixels down.
  const TextLine line = LineOf(painter.font());
  const int width = QFontMetrics(painter.font()).horizontalAdvance(text);
  int x = rect.left();
  if (alignment & Qt::AlignRight) x = rect.right() + 1 - width;
  if (alignment & Qt::AlignHCenter) x = rect.left() + (rect.width() - width) / 2;
  int top = rect.top();
  if (alignment & Qt::AlignBottom) top = rect.bottom() + 1 - line.height;
  if (alignment & Qt::AlignVCenter) top = rect.top() + (rect.height() - line.height) / 2;
  painter.drawText(QPoint(x, top + line.ascent), text);
}

QRect GroupTitleRect(const QFont& font, const QString& caption) {
  if (caption.isEmpty()) return {};
  // The title box starts 8 pixels in and is 4 pixels wider than the text; an empty caption gives a
  // null rectangle.
  return QRect(8, 0, QFontMetrics(font).horizontalAdvance(caption) + 4, LineOf(font).height);
}

QColor ToQColor(vcl::TColor color) {
  const vcl::TColor rgb = vcl::ColorToRGB(color);
  return QColor(vcl::GetRValue(rgb), vcl::GetGValue(rgb), vcl::GetBValue(rgb));
}

// The bitmap is a horizontal strip of frames. For example, a 64 pixel wide bitmap with 4 frames
// and frame 2 gives a 16 pixel wide image taken from x = 32. Out-of-range frames are clamped to
// the first or last.
QPixmap ToPixmap(const vcl::TBitmap& bitmap, int frames, int frame, bool transparent) {
  if (bitmap.Empty()) return {};
  frames = std::max(frames, 1);
  const int width = std::max(bitmap.Width() / frames, 1);
  const int left = std::clamp(frame, 0, frames - 1) * width;
  const bool clear = transparent && bitmap.Transparent();
  // The key is compared in RGB after ColorToRGB, so a system colour given as the transparent
  // colour matches the pixels it stands for.
  const vcl::TColor key = clear ? vcl::ColorToRGB(bitmap.TransparentColor()) : vcl::clNone;
  QImage image(width, bitmap.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < width; ++x) {
      const vcl::TColor c = bitmap.Pixel(left + x, y);
      const int alpha = clear && c == key ? 0 : 255;
      image.setPixel(x, y, qRgba(vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c), alpha));
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace pxq::qt
