/*
 * Draws the scheme pane's five pictures into an image list at whatever size that list has. Each
 * picture is a 16 x 16 character grid, and ColourOf turns each character into a colour. Draw
 * scales a grid to the bitmap by nearest sampling. FillSchemeImages adds the results masked on
 * fuchsia, so unpainted pixels come out transparent.
 */
#include "lib/dialog/scheme_images.h"

#include <array>
#include <string_view>

namespace pxq::dialog {
namespace {

using vcl::TBitmap;
using vcl::TColor;

// 16 x 16 pictures, one character a pixel; '.' is left unpainted.
using Picture = std::array<std::string_view, 16>;

// Draw indexes these as picture[row][column] with both up to 15, so every picture needs 16 strings
// of exactly 16 characters.
constexpr Picture kScheme = {
    "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwbbbbwwkkkk..",
    "..kwwwwwwwwwwk..", "..kwbbbbbbbbwk..", "..kwwwwwwwwwwk..", "..kwbbbbbbbbwk..",
    "..kwwwwwwwwwwk..", "..kwbbbbbbbbwk..", "..kwwwwwwwwwwk..", "..kwbbbbbbwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................"};
constexpr Picture kSave = {
    "................", ".kkkkkkkkkkkkkk.", ".knnwwwwwwwwnnk.", ".knnwwwwwwwwnnk.",
    ".knnwkkkkkkwnnk.", ".knnwwwwwwwwnnk.", ".knnwwwwwwwwnnk.", ".knnnnnnnnnnnnk.",
    ".knnnnnnnnnnnnk.", ".knnnssssssnnnk.", ".knnnsnnssssnnk.", ".knnnsnnssssnnk.",
    ".knnnsnnssssnnk.", "..knnssssssnnnk.", "...kkkkkkkkkkkk.", "................"};
constexpr Picture kOpen = {
    "................", "................", "..kkkk..........", ".kyyyyk.........",
    ".kyyyyykkkkkkk..", ".kyyyyyyyyyyyk..", ".kyyyyyyyyyyyk..", ".kyykkkkkkkkkkkk",
    ".kyykooooooooook", ".kykoooooooooook", ".kykooooooooook.", ".kkooooooooook..",
    ".kkooooooooook..", ".kkkkkkkkkkkk...", "................", "................"};
constexpr Picture kDelete = {
    "................", "................", "...rr......rr...", "...rrr....rrr...",
    "....rrr..rrr....", ".....rrrrrr.....", "......rrrr......", "......rrrr......",
    ".....rrrrrr.....", "....rrr..rrr....", "...rrr....rrr...", "...rr......rr...",
    "................", "................", "................", "................"};
constexpr Picture kView = {
    "................", ".kkkkkk..kkkkkk.", ".kbbbbk..kbbbbk.", ".kbbbbk..kbbbbk.",
    ".kbbbbk..kbbbbk.", ".kkkkkk..kkkkkk.", "................", "................",
    "................", ".kkkkkk..kkkkkk.", ".kbbbbk..kbbbbk.", ".kbbbbk..kbbbbk.",
    ".kbbbbk..kbbbbk.", ".kkkkkk..kkkkkk.", "................", "................"};

// Any character not listed here, '.' included, gives clFuchsia, the mask colour of
// FillSchemeImages, so that pixel is left transparent.
TColor ColourOf(char c) {
  switch (c) {
    case 'k':
      return vcl::RGB(64, 64, 64);
    case 'w':
      return vcl::clWhite;
    case 'b':
      return vcl::RGB(0, 0, 160);
    case 'n':
      return vcl::RGB(40, 70, 160);
    case 's':
      return vcl::clSilver;
    case 'y':
      return vcl::RGB(255, 220, 64);
    case 'o':
      return vcl::RGB(230, 180, 40);
    case 'r':
      return vcl::RGB(200, 0, 0);
    default:
      return vcl::clFuchsia;
  }
}

// The picture scaled to the list's size (each picture pixel becomes a block).
TBitmap Draw(const Picture& picture, int width, int height) {
  TBitmap image(width, height);
  image.Fill(vcl::clFuchsia);
  // Each bitmap pixel samples picture pixel (x * 16 / width, y * 16 / height). For a 32 x 32 list,
  // y = 0 and 1 both read row 0, and y = 31 reads row 15, so each picture pixel becomes a 2 x 2
  // block.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetPixel(x, y, ColourOf(picture[y * 16 / height][x * 16 / width]));
  return image;
}

}  // namespace

void FillSchemeImages(vcl::TImageList& list) {
  // Clearing first keeps the five pictures at indexes 0 to 4 when the list is filled again.
  list.Clear();
  // The order of adding gives the image indexes, and it must follow the SchemeImage values
  // kImgScheme to kImgView.
  for (const Picture* picture : {&kScheme, &kSave, &kOpen, &kDelete, &kView})
    list.AddMasked(Draw(*picture, list.Width(), list.Height()), vcl::clFuchsia);
}

}  // namespace pxq::dialog
