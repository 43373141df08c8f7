/*
 * Draws the program's command pictures with QPainter instead of loading image files. Each command
 * that has a picture maps by name to a painter function in one static table. CommandIcon runs that
 * function on a transparent 32 x 32 pixmap. The painters are built from a few shared pieces: Page,
 * TextLines, Arrow, Triangle, Bar and Picture. A piece leaves its pen and brush on the painter, so
 * the next step sets the ones it needs. ProgramIcon draws the window's own picture, and the two
 * button functions keep a colour in a button's "Color" property and show it as a swatch.
 */
#include "app/MainFormIcons.h"

#include <QFont>
#include <QPushButton>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled by Qt where needed.
constexpr int kGrid = 32;

// Colours shared by all pictures; kOutline is the line colour of every Outline pen.
const QColor kOutline(40, 52, 72);
const QColor kPaper(252, 252, 248);
const QColor kBlue(52, 110, 196);
const QColor kGreen(46, 160, 67);
const QColor kRed(206, 52, 48);
const QColor kYellow(240, 190, 60);

using TPainter = std::function<void(QPainter&)>;

// Round caps and joins keep the corners of small shapes from spiking; widths are in grid units and
// scale with the icon.
QPen Outline(qreal width = 1.6) { return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A sheet with its top-right corner folded; the fold is 30% of the width. For File_New (x 7, width
// 18) the fold is 5.4, so the top edge stops at 19.6 and the cut runs down to (25, 8.4).
void Page(QPainter& p, const QRectF& r) {
  QPainterPath page;
  const qreal fold = r.width() * 0.3;
  page.moveTo(r.left(), r.top());
  page.lineTo(r.right() - fold, r.top());
  page.lineTo(r.right(), r.top() + fold);
  page.lineTo(r.right(), r.bottom());
  page.lineTo(r.left(), r.bottom());
  page.closeSubpath();
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawPath(page);
  // These two lines draw the crease of the folded flap as an L from the cut's top end, down and
  // then right.
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Spaces the lines into lines + 1 equal gaps, so none touches the rectangle's top or bottom.
// Edit_Copy's box (top 16, height 10, 3 lines) gives y = 18.5, 21 and 23.5.
void TextLines(QPainter& p, const QRectF& r, int lines) {
  p.setPen(QPen(QColor(120, 140, 170), 1.4));
  for (int i = 0; i < lines; ++i) {
    const qreal y = r.top() + (i + 1) * r.height() / (lines + 1);
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
  }
}

// The wings start at the tip, because QLineF keeps p1 when its length or angle changes. line
// points from the tip back along the shaft, so turning it by 35 degrees either way spreads two
// 7-unit wings behind the tip.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width = 3.2) {
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  const QLineF line(to, from);
  QLineF wing1 = line;
  wing1.setLength(7);
  wing1.setAngle(line.angle() + 35);
  QLineF wing2 = line;
  wing2.setLength(7);
  wing2.setAngle(line.angle() - 35);
  p.drawLine(wing1);
  p.drawLine(wing2);
}

// Filled in the given colour with an outline 40% darker, so light and dark triangles both keep an
// edge.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color) {
  p.setPen(QPen(color.darker(140), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(color);
  const QPointF points[] = {a, b, c};
  p.drawPolygon(points, 3);
}

// An upright bar from y 9 to 23, the same height as the step pictures' triangles that stand beside
// it.
void Bar(QPainter& p, qreal x, const QColor& color) {
  p.setPen(QPen(color.darker(140), 1.2));
  p.setBrush(color);
  p.drawRect(QRectF(x, 9, 3.5, 14));
}

// A framed landscape (sky, sun, green hills) used by Export and both Add_Image commands. The pen
// is dropped so the sun and hills need no outline of their own.
void Picture(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(170, 215, 245));
  p.drawRect(QRectF(4, 6, 24, 20));
  p.setPen(Qt::NoPen);
  p.setBrush(kYellow);
  p.drawEllipse(QPointF(21, 12), 3, 3);
  p.setBrush(kGreen);
  const QPointF hills[] = {{5, 25}, {12, 14}, {18, 21}, {21, 18}, {27, 25}};
  p.drawPolygon(hills, 5);
}

void PaintFile_New(QPainter& p) {
  Page(p, QRectF(7, 3, 18, 26));
}

void PaintFile_Open(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kYellow.darker(115));
  p.drawRect(QRectF(3, 8, 22, 18));
  p.setBrush(kYellow);
  const QPointF front[] = {{3, 26}, {8, 13}, {29, 13}, {25, 26}};
  p.drawPolygon(front, 4);
}

void PaintFile_Save(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
  p.setBrush(kPaper);
  p.drawRect(QRectF(9, 4, 14, 9));
  p.setBrush(QColor(210, 215, 225));
  p.drawRect(QRectF(8, 18, 16, 10));
}

void PaintFile_Import(QPainter& p) {
  Page(p, QRectF(12, 3, 16, 22));
  Arrow(p, QPointF(2, 22), QPointF(14, 22), kGreen);
}

// The red arrow is drawn after the picture, so it lies on top and points out past its lower right
// corner.
void PaintFile_Export(QPainter& p) {
  Picture(p);
  Arrow(p, QPointF(14, 18), QPointF(29, 30), kRed, 3);
}

// The curve starts at (8, 12), and the triangle drawn after it sits over that end as the arrow's
// head.
void PaintEdit_Undo(QPainter& p) {
  QPainterPath turn;
  turn.moveTo(8, 12);
  turn.cubicTo(18, 4, 30, 12, 24, 24);
  p.setPen(QPen(kBlue, 3.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(turn);
  Triangle(p, QPointF(3, 13), QPointF(12, 5), QPointF(13, 16), kBlue);
}

void PaintEdit_Cut(QPainter& p) {
  p.setPen(QPen(kOutline, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9, 4), QPointF(21, 21));
  p.drawLine(QPointF(23, 4), QPointF(11, 21));
  p.setPen(QPen(kRed, 2.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(9, 25), 4, 4);
  p.drawEllipse(QPointF(23, 25), 4, 4);
}

void PaintEdit_Copy(QPainter& p) {
  Page(p, QRectF(4, 3, 15, 20));
  Page(p, QRectF(13, 9, 15, 20));
  TextLines(p, QRectF(16, 16, 9, 10), 3);
}

void PaintEdit_Paste(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(190, 140, 80));
  p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
  p.setBrush(QColor(200, 200, 205));
  p.drawRect(QRectF(9, 3, 10, 5));
  Page(p, QRectF(14, 11, 14, 18));
}

void PaintShow_Properties_Window(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 4, 24, 24));
  p.setBrush(kBlue);
  p.drawRect(QRectF(4, 4, 24, 5));
  TextLines(p, QRectF(8, 10, 16, 16), 4);
}

// Three slider tracks at y 8, 16 and 24, with knobs at x 11, 20 and 17. The pen is set again on
// each pass because the knob's outline pen replaced the track pen.
void PaintTools_Options(QPainter& p) {
  for (int i = 0; i < 3; ++i) {
  const qreal y = 8 + i * 8;
  p.setPen(QPen(kOutline, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, y), QPointF(28, y));
  p.setPen(Outline(1.2));
  p.setBrush(i == 1 ? kBlue : kYellow);
  p.drawEllipse(QPointF(i == 1 ? 20 : 11 + i * 3, y), 3.5, 3.5);
  }
}

// Pixel size rather than point size keeps the "?" at a fixed size on the 32-unit grid, centred
// over the disc.
void PaintContents1(QPainter& p) {
  p.setPen(QPen(kBlue.darker(130), 1.4));
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(16, 16), 13, 13);
  QFont font("Liberation Sans");
  font.setPixelSize(20);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, kGrid, kGrid), Qt::AlignCenter, "?");
}

void PaintMovie_FirstStep(QPainter& p) {
  Bar(p, 5, kBlue);
  Triangle(p, QPointF(9, 16), QPointF(18, 9), QPointF(18, 23), kBlue);
  Triangle(p, QPointF(18, 16), QPointF(27, 9), QPointF(27, 23), kBlue);
}

void PaintMovie_BackOneStep(QPainter& p) {
  Triangle(p, QPointF(8, 16), QPointF(21, 8), QPointF(21, 24), kBlue);
  Bar(p, 22.5, kBlue);
}

void PaintMovie_Play(QPainter& p) {
  Triangle(p, QPointF(9, 6), QPointF(26, 16), QPointF(9, 26), kGreen);
}

// Draws the same triangle as PaintMovie_Play.
void PaintMovie_Play_Command(QPainter& p) {
  Triangle(p, QPointF(9, 6), QPointF(26, 16), QPointF(9, 26), kGreen);
}

void PaintMovie_Stop(QPainter& p) {
  p.setPen(QPen(kRed.darker(140), 1.2));
  p.setBrush(kRed);
  p.drawRect(QRectF(8, 8, 16, 16));
}

void PaintMovie_NextFrame(QPainter& p) {
  Bar(p, 6, kBlue);
  Triangle(p, QPointF(11, 8), QPointF(24, 16), QPointF(11, 24), kBlue);
}

void PaintMovie_LastStep(QPainter& p) {
  Triangle(p, QPointF(5, 9), QPointF(14, 16), QPointF(5, 23), kBlue);
  Triangle(p, QPointF(14, 9), QPointF(23, 16), QPointF(14, 23), kBlue);
  Bar(p, 23.5, kBlue);
}

// Looks like the step read-out: red digits on a dark panel.
void PaintView_Set_Step(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(20, 20, 20));
  p.drawRoundedRect(QRectF(3, 8, 26, 16), 2, 2);
  QFont font("Liberation Mono");
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(255, 60, 40));
  p.drawText(QRectF(3, 8, 26, 16), Qt::AlignCenter, "07");
}

// The text is filled in brown three times, shifted by 3, 2 and then 1 units, and the gold gradient
// goes on top at no shift. The deepest copy comes first so each nearer layer covers it.
void PaintScene_Add_3DText(QPainter& p) {
  QFont font("Liberation Sans");
  font.setPixelSize(22);
  font.setBold(true);
  QPainterPath text;
  text.addText(4, 24, font, "3D");
  for (int depth = 3; depth > 0; --depth) p.fillPath(text.translated(depth, depth), QColor(110, 60, 10));
  QLinearGradient gold(0, 6, 0, 24);
  gold.setColorAt(0, QColor(255, 236, 150));
  gold.setColorAt(1, QColor(225, 150, 30));
  p.fillPath(text, gold);
}

void PaintScene_Add_Rectangle(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kGreen);
  p.drawRect(QRectF(5, 8, 22, 16));
}

void PaintScene_Add_Ellipse(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kGreen);
  p.drawEllipse(QRectF(3, 8, 26, 16));
}

void PaintScene_Add_Line(QPainter& p) {
  p.setPen(QPen(kGreen.darker(110), 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(6, 26), QPointF(26, 6));
}

void PaintScene_Delete_Something(QPainter& p) {
  p.setPen(QPen(kRed, 4.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 8), QPointF(24, 24));
  p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

// The blue triangle is the shape and the pale one its mirror across the dashed axis at x = 16;
// Flip_Vert below does the same about y = 16.
void PaintSprite_Flip_Hor(QPainter& p) {
  Triangle(p, QPointF(14, 6), QPointF(14, 26), QPointF(3, 26), kBlue);
  Triangle(p, QPointF(18, 6), QPointF(18, 26), QPointF(29, 26), QColor(190, 205, 230));
  p.setPen(QPen(kOutline, 1.2, Qt::DashLine));
  p.drawLine(QPointF(16, 3), QPointF(16, 29));
}

void PaintSprite_Flip_Vert(QPainter& p) {
  Triangle(p, QPointF(6, 14), QPointF(26, 14), QPointF(26, 3), kBlue);
  Triangle(p, QPointF(6, 18), QPointF(26, 18), QPointF(26, 29), QColor(190, 205, 230));
  p.setPen(QPen(kOutline, 1.2, Qt::DashLine));
  p.drawLine(QPointF(3, 16), QPointF(29, 16));
}

// Qt arc angles are in sixteenths of a degree, counted anticlockwise from 3 o'clock. Starting at
// 180 (9 o'clock) with a span of -270 runs clockwise over the top to 6 o'clock, where the triangle
// forms the arrow's head.
void PaintEffects_90Clockwise(QPainter& p) {
  p.setPen(QPen(kBlue, 3.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(6, 6, 20, 20), 180 * 16, -270 * 16);
  Triangle(p, QPointF(12, 20), QPointF(20, 21), QPointF(14, 28), kBlue);
}

// The picture of each command that has one, by the command's name.
const std::map<std::string, TPainter>& Painters() {
  // A function-local static, built on the first call and shared afterwards. Several names share
  // one painter, and a command missing here gets no picture.
  static const std::map<std::string, TPainter> painters{
      {"File_New", PaintFile_New},
      {"File_Open", PaintFile_Open},
      {"File_Save", PaintFile_Save},
      {"File_Import", PaintFile_Import},
      {"File_Export", PaintFile_Export},
      {"Edit_Undo", PaintEdit_Undo},
      {"Edit_Cut", PaintEdit_Cut},
      {"Edit_Copy", PaintEdit_Copy},
      {"Edit_Paste", PaintEdit_Paste},
      {"Show_Properties_Window", PaintShow_Properties_Window},
      {"Tools_Options", PaintTools_Options},
      {"Contents1", PaintContents1},
      {"Movie_FirstStep", PaintMovie_FirstStep},
      {"Movie_BackOneStep", PaintMovie_BackOneStep},
      {"Movie_Play", PaintMovie_Play},
      {"Movie_Play_Command", PaintMovie_Play_Command},
      {"Movie_Stop", PaintMovie_Stop},
      {"Movie_NextFrame", PaintMovie_NextFrame},
      {"Movie_LastStep", PaintMovie_LastStep},
      {"View_Set_Step", PaintView_Set_Step},
      // The 3D animation preview's commands look like the playback's.
      {"Text3D_Animation_First", PaintMovie_FirstStep},
      {"Text3D_Animation_Prev", PaintMovie_BackOneStep},
      {"Text3D_Animation_Play", PaintMovie_Play},
      {"Text3D_Animation_Stop", PaintMovie_Stop},
      {"Text3D_Animation_Next", PaintMovie_NextFrame},
      {"Text3D_Animation_Last", PaintMovie_LastStep},
      {"Scene_Add_Image", [](QPainter& p) { Picture(p); }},
      {"Sprite_Add_Image", [](QPainter& p) { Picture(p); }},
      {"Scene_Add_3DText", PaintScene_Add_3DText},
      {"Scene_Add_Rectangle", PaintScene_Add_Rectangle},
      {"Scene_Add_Ellipse", PaintScene_Add_Ellipse},
      {"Scene_Add_Line", PaintScene_Add_Line},
      {"Scene_Delete_Something", PaintScene_Delete_Something},
      {"Scene_Up_Something", [](QPainter& p) { Arrow(p, QPointF(16, 27), QPointF(16, 5), kBlue, 3.6); }},
      {"Scene_Down_Something", [](QPainter& p) { Arrow(p, QPointF(16, 5), QPointF(16, 27), kBlue, 3.6); }},
      {"Sprite_Flip_Hor", PaintSprite_Flip_Hor},
      {"Sprite_Flip_Vert", PaintSprite_Flip_Vert},
      {"Effects_90Clockwise", PaintEffects_90Clockwise},
  };
  return painters;
}

}  // namespace

// Returns an empty QIcon for a name with no painter. The QPainter lives in its own block, so
// painting has ended before the pixmap is made into the icon.
QIcon CommandIcon(const char* commandName) {
  const auto found = Painters().find(commandName);
  if (found == Painters().end()) return {};
  // The transparent fill lets the background show wherever the picture draws nothing. Antialiasing
  // below matters because most coordinates and pen widths are fractional.
  QPixmap pixmap(kGrid, kGrid);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    found->second(painter);
  }
  return QIcon(pixmap);
}

// A dark rounded square with a gold letter and a small pale dot. painter.end() finishes painting
// before the pixmap becomes the icon.
QIcon ProgramIcon() {
  QPixmap pixmap(kGrid, kGrid);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kGrid);
  sky.setColorAt(0, QColor(30, 52, 110));
  sky.setColorAt(1, QColor(8, 14, 40));
  painter.setPen(Qt::NoPen);
  painter.setBrush(sky);
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  QFont font("Liberation Sans");
  font.setPixelSize(24);
  font.setBold(true);
  QPainterPath letter;
  letter.addText(7, 25, font, "G");
  // The shadow, shifted by 1.5 units, is filled before the letter, so the letter covers all of it
  // except the lower right edge.
  painter.fillPath(letter.translated(1.5, 1.5), QColor(90, 50, 10));
  QLinearGradient gold(0, 6, 0, 26);
  gold.setColorAt(0, QColor(255, 244, 190));
  gold.setColorAt(1, QColor(230, 160, 30));
  painter.fillPath(letter, gold);
  painter.setBrush(QColor(255, 250, 215));
  painter.drawEllipse(QPointF(25, 7), 2.2, 2.2);
  painter.end();
  return QIcon(pixmap);
}

// Reads the colour kept by SetButtonColor; a button that never got one has no property, and the
// empty QVariant converts to 0.
TColor ButtonColor(const QPushButton& button) { return static_cast<TColor>(button.property("Color").toUInt()); }

void SetButtonColor(QPushButton& button, TColor color) {
  button.setProperty("Color", static_cast<unsigned>(color));
  // The button shows its colour as a swatch beside its caption.
  const TColor rgb = ColorToRGB(color);
  QPixmap swatch(24, 12);
  // The shifts read red from the low byte, green from the next and blue from bits 16 to 23.
  // 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
  swatch.fill(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
  QPainter frame(&swatch);
  frame.setPen(Qt::black);
  // The width - 1 and height - 1 keep the 1-pixel border inside the 24 x 12 pixmap, since a
  // rectangle's outline is drawn on its right and bottom edges. end() comes before the swatch is
  // used.
  frame.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  frame.end();
  button.setIcon(QIcon(swatch));
  // The icon size is set to the swatch's own, so the swatch is shown at 24 x 12.
  button.setIconSize(swatch.size());
}
