// Model values as Qt sees them: narrow texts decoded by a font's character set, fonts,
// colours and bitmaps.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <Qt>
#include <string>
#include <string_view>

#include "platform/vcl/bitmap.h"
#include "platform/vcl/font.h"

class QPainter;

namespace pxq::qt {

// The code page of a font's character set: 936 for GB2312, 950 for Big5, else the ANSI code
// page.
int CodePageOf(const vcl::TFont& font);
// A model text (bytes of the font's code page) for display, and typed text back into bytes.
QString Decode(const vcl::TFont& font, std::string_view bytes);
std::string Encode(const vcl::TFont& font, const QString& text);
// A window title (a form's or a message box's caption): the system draws title bars in the ANSI
// code page, whatever the character set of the window's font.
QString DecodeTitle(std::string_view bytes);
// A caption without its accelerator marks: "&x" shows "x", "&&" shows "&".
QString ShownCaption(const vcl::TFont& font, std::string_view caption);
// Position in the decoded text of a byte offset into `bytes`, and the reverse.
int CharIndex(const vcl::TFont& font, std::string_view bytes, int byteOffset);
int ByteOffset(const vcl::TFont& font, std::string_view bytes, int charIndex);

// The family a model font names: its name as the system's own text (GB2312), or Big5 for a font
// whose character set says so.
QString FontFamily(const vcl::TFont& font);
QFont ToQFont(const vcl::TFont& font);
// A line of text as the forms measure it: the height the font's design gives a line (its
// typographic ascender plus descender, so a 12-pixel CJK font has 12-pixel lines, like the system
// font the forms were laid out for) and the baseline's distance from the line's top. Fonts
// without those metrics use Qt's line height and ascent.
struct TextLine {
  int height = 0;
  int ascent = 0;
};
TextLine LineOf(const QFont& font);
// Draws one line of text in `rect` in the painter's font, aligned by `alignment`, the line
// placed as LineOf measures it (the glyphs may reach below the line by a descender).
void DrawTextLine(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                  const QString& text);
// Where a group box draws its caption, in the box's coordinates (empty without a caption).
QRect GroupTitleRect(const QFont& font, const QString& caption);
QColor ToQColor(vcl::TColor color);
// Frame `frame` of a picture made of `frames` frames side by side; the transparent colour of a
// transparent picture becomes transparent.
QPixmap ToPixmap(const vcl::TBitmap& bitmap, int frames = 1, int frame = 0,
                 bool transparent = true);

}  // namespace pxq::qt
