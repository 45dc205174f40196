/*
 * Publishes a document of pages as one PDF file in two passes over the same page list. paint draws
 * CAD layouts, table fills, borders and slide HTML through QPdfWriter; finish reopens those bytes
 * with QPDF and adds text, form fields, links, 3D annotations and the document information. Both
 * passes take their rectangles from OdTable::layout, slideLayout and Frame, so what they add lies
 * on what was painted. OdFile::exportPdf checks the 3D sources first and writes to disk last, and
 * failures travel as OdFile codes.
 */
#include "OdPdfPublishDocument.h"

#include "OdPdf3dAnnotation.h"
#include "OdPdfExport.h"
#include "OdPdfQpdfValues.h"
#include "OdPrcFile.h"

#include "OdDbLayout.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdRxModule.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

namespace OdPdfPublish {

namespace {

// Set while the PdfPublish module is loaded; OdFile::createObject hands out null as long as it is
// false.
bool g_moduleLoaded = false;

// Device pixels per inch of the painted pages.
const int kResolution = 720;

using OdPdfQpdf::setInfo;

// Red sits in the lowest byte here, so 0x0000FF is pure red. The background colour of an OdView is
// ordered the other way, 0x00RRGGBB, and must not go through these helpers.
double red(OdUInt32 c) { return (c & 0xFF) / 255.0; }
double green(OdUInt32 c) { return ((c >> 8) & 0xFF) / 255.0; }
double blue(OdUInt32 c) { return ((c >> 16) & 0xFF) / 255.0; }
QColor qcolor(OdUInt32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Numbers of the pages with four decimals.
QPDFObjectHandle numbers(std::initializer_list<double> values)
{
  return OdPdfQpdf::numbers(values, 4);
}

// PDF wants the lower left corner first, so the corners are sorted whichever way round the
// rectangle was given.
QPDFObjectHandle rectArray(const OdGsDCRectDouble& r)
{
  return numbers({std::min(r.m_min.x, r.m_max.x), std::min(r.m_min.y, r.m_max.y), std::max(r.m_min.x, r.m_max.x),
                  std::max(r.m_min.y, r.m_max.y)});
}

// Where the tables of a page lie on its sheet: a portrait page shows its
// sheet a quarter turn clockwise, so its upright frame (X, Y) is the sheet's
// (longSide - Y, X); a landscape page's frame is the sheet's.
struct Frame
{
  bool turned = false;
  double longSide = 0.0;

  // With a long side of 842, an upright box from (50, 700) to (150, 720) becomes (122, 50) to
  // (142, 150) on the sheet: width and height change places.
  OdGsDCRectDouble toSheet(const OdGsDCRectDouble& r) const
  {
    if (!turned)
      return r;
    const double x0 = std::min(r.m_min.x, r.m_max.x), x1 = std::max(r.m_min.x, r.m_max.x);
    const double y0 = std::min(r.m_min.y, r.m_max.y), y1 = std::max(r.m_min.y, r.m_max.y);
    return OdGsDCRectDouble(OdGsDCPointDouble(longSide - y1, x0), OdGsDCPointDouble(longSide - y0, x1));
  }
};

// The sheet is stored long side first, so a portrait page is a landscape sheet that gets turned
// when shown. finish sets /Rotate under the same condition, and the two must stay in step.
Frame frameOf(const OdPage& page)
{
  Frame f;
  double shortSide = 0.0;
  page.getSheetSize(f.longSide, shortSide);
  f.turned = page.orientation() == Page::kPortrait;
  return f;
}

// The position in this list is the value of Text::StandardFont, so the order must follow that
// enum. Other code relies on positions 8 to 11 being Courier and on the two symbol fonts coming
// last.
const char* const kFontNames[] = {"Times-Roman",     "Times-Bold",          "Times-Italic",
                                  "Times-BoldItalic", "Helvetica",           "Helvetica-Bold",
                                  "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier",
                                  "Courier-Bold",     "Courier-Oblique",     "Courier-BoldOblique",
                                  "Symbol",           "ZapfDingbats"};
const int kFontCount = int(sizeof(kFontNames) / sizeof(kFontNames[0]));

// A font value outside the list falls back to Helvetica, which keeps every index taken from here
// valid for kFontNames.
int fontIndex(Text::StandardFont font)
{
  return int(font) >= 0 && int(font) < kFontCount ? int(font) : int(Text::kHelvetica);
}

QPDFObjectHandle standardFont(QPDF& pdf, int index)
{
  QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
  font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
  font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
  font.replaceKey("/BaseFont", QPDFObjectHandle::newName(std::string("/") + kFontNames[index]));
  // Symbol and ZapfDingbats carry their own encoding, so they get no /Encoding entry.
  if (index < 12)
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
  return pdf.makeIndirectObject(font);
}

// A PDF string literal of the text in Latin-1 (other characters as '?').
std::string literal(const OdString& text)
{
  const QByteArray latin = text.toQString().toLatin1();
  // unparse adds the delimiters and escapes what needs it, so a bracket or backslash in the text
  // cannot end the string early.
  return QPDFObjectHandle::newString(std::string(latin.constData(), size_t(latin.size()))).unparse();
}

// An estimate of the text's width: the base fonts' widths are not measured here.
double textWidth(const OdText& text)
{
  // Courier's characters are all 0.6 of the size wide; 0.5 is a rough mean for the others. Ten
  // characters at 12 points count as 72 in Courier and 60 in Helvetica, and centred or
  // right-aligned text is placed by this figure.
  const double em = fontIndex(text.font()) >= 8 && fontIndex(text.font()) < 12 ? 0.6 : 0.5;
  return em * text.size() * text.text().getLength();
}

// One page's added content: text in the base fonts over the painted page.
struct PageText
{
  std::ostringstream stream;
  // Marks the fonts that the stream refers to, so that addFontsToResources adds just these to the
  // page.
  bool fonts[kFontCount] = {};

  void add(const OdText& text, const OdGsDCRectDouble& cell, double rotation, Text::Alignment alignment)
  {
    if (text.text().isEmpty())
      return;
    const int font = fontIndex(text.font());
    fonts[font] = true;
    const double x0 = std::min(cell.m_min.x, cell.m_max.x), x1 = std::max(cell.m_min.x, cell.m_max.x);
    const double y0 = std::min(cell.m_min.y, cell.m_max.y), y1 = std::max(cell.m_min.y, cell.m_max.y);
    const double w = textWidth(text), size = text.size(), pad = 2.0;
    // Starts from the centred position, which the cases below change in one or both directions.
    // Four Helvetica characters at 12 points in a 100 x 20 cell start at x = (100 - 24) / 2 = 38
    // with the baseline at 10 - 4.2 = 5.8.
    double x = (x0 + x1 - w) / 2.0, y = (y0 + y1) / 2.0 - size * 0.35;
    switch (alignment)
    {
    case Text::kLeft:
      x = x0 + pad;
      break;
    case Text::kRight:
      x = x1 - pad - w;
      break;
    // y is the baseline, so a whole text size is taken off below the top edge to keep the letters
    // inside the cell. The horizontal position stays centred.
    case Text::kTop:
      y = y1 - pad - size;
      break;
    case Text::kBottom:
      y = y0 + pad;
      break;
    case Text::kTopLeft:
      x = x0 + pad;
      y = y1 - pad - size;
      break;
    default:
      break;
    }
    const double a = rotation * M_PI / 180.0;
    // Fixed notation is needed because PDF has no exponent form for numbers; a tiny cosine such as
    // 6e-17 is written as 0.0000.
    stream.setf(std::ios::fixed);
    stream.precision(4);
    // Each text has its own q ... Q, so its colour does not carry over to the next one. The matrix
    // turns the text about its start point, and the /KvnF name must match the one
    // addFontsToResources registers.
    stream << "q BT /KvnF" << font << ' ' << size << " Tf " << red(text.color()) << ' ' << green(text.color()) << ' '
           << blue(text.color()) << " rg " << std::cos(a) << ' ' << std::sin(a) << ' ' << -std::sin(a) << ' '
           << std::cos(a) << ' ' << x << ' ' << y << " Tm " << literal(text.text()) << " Tj ET Q\n";
  }
};

void addFontsToResources(QPDF& pdf, QPDFObjectHandle page, const PageText& text)
{
  // Existing resource and font dictionaries are extended and not replaced, since the painted
  // content refers to the fonts Qt put there.
  QPDFObjectHandle resources = page.getKey("/Resources");
  if (!resources.isDictionary())
  {
    resources = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Resources", resources);
  }
  QPDFObjectHandle fonts = resources.getKey("/Font");
  if (!fonts.isDictionary())
  {
    fonts = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
  }
  for (int i = 0; i < kFontCount; ++i)
    if (text.fonts[i])
      fonts.replaceKey("/KvnF" + std::to_string(i), standardFont(pdf, i));
}

// The AcroForm of the document, made on first use, with Helvetica for its fields.
QPDFObjectHandle acroForm(QPDF& pdf)
{
  // The form is kept in the document root, so later calls find it there and all fields end up in
  // one /Fields array. The /Helv name in the default appearance strings is resolved through the
  // /DR entry made here.
  QPDFObjectHandle root = pdf.getRoot();
  QPDFObjectHandle form = root.getKey("/AcroForm");
  if (form.isDictionary())
    return form;
  form = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  form.replaceKey("/Fields", QPDFObjectHandle::newArray());
  QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
  fonts.replaceKey("/Helv", standardFont(pdf, Text::kHelvetica));
  QPDFObjectHandle dr = QPDFObjectHandle::newDictionary();
  dr.replaceKey("/Font", fonts);
  form.replaceKey("/DR", dr);
  form.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 0 Tf 0 g"));
  root.replaceKey("/AcroForm", form);
  return form;
}

// Pass an indirect object: form fields are also listed in /Fields, and both lists have to refer to
// the same object.
void appendAnnotation(QPDFObjectHandle page, QPDFObjectHandle annotation)
{
  QPDFObjectHandle annots = page.getKey("/Annots");
  if (!annots.isArray())
  {
    annots = QPDFObjectHandle::newArray();
    page.replaceKey("/Annots", annots);
  }
  annots.appendItem(annotation);
}

// A widget's normal appearance: an optional fill and label in Helvetica.
QPDFObjectHandle appearance(QPDF& pdf, double w, double h, const char* fill, const OdString& label, bool turned)
{
  // w and h are the upright size, also on a turned page; the matrix further down does the turning.
  // A null fill leaves the background empty, as text fields use it.
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(3);
  if (fill)
    s << "q " << fill << " rg 0 0 " << w << ' ' << h << " re f Q\n";
  if (!label.isEmpty())
  {
    // The label is at most 10 points high and at most 60% of the height. "Next" on an 80 x 18
    // button gets size 10, x = (80 - 20) / 2 = 30 and y = 4 + 2 = 6; a label that is too long
    // starts 1 point from the left edge.
    const double size = std::min(10.0, h * 0.6);
    const double x = std::max(1.0, (w - 0.5 * size * label.getLength()) / 2.0);
    s << "BT /Helv " << size << " Tf 0 g " << x << ' ' << (h - size) / 2.0 + size * 0.2 << " Td " << literal(label)
      << " Tj ET\n";
  }
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, s.str());
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  // The matrix below sends (x, y) to (h - y, x), so the w x h box turns into h x w, the shape that
  // Frame::toSheet gives the /Rect of the same widget.
  dict.replaceKey("/BBox", numbers({0.0, 0.0, w, h}));
  // Upright on a page shown turned: the form turned a quarter back.
  if (turned)
    dict.replaceKey("/Matrix", numbers({0.0, 1.0, -1.0, 0.0, h, 0.0}));
  QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
  // Takes the form's own Helvetica object, so that the widgets share one font; the call creates
  // the form if this is the first widget.
  fonts.replaceKey("/Helv", acroForm(pdf).getKey("/DR").getKey("/Font").getKey("/Helv"));
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  resources.replaceKey("/Font", fonts);
  dict.replaceKey("/Resources", resources);
  QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
  ap.replaceKey("/N", stream);
  return ap;
}

// The result is still a direct dictionary. Callers add the entries of their field type, make it
// indirect and only then list it.
QPDFObjectHandle widget(QPDF& pdf, QPDFObjectHandle page, const OdGsDCRectDouble& r, const Frame& frame)
{
  QPDFObjectHandle w = QPDFObjectHandle::newDictionary();
  w.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
  w.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
  w.replaceKey("/Rect", rectArray(frame.toSheet(r)));
  w.replaceKey("/F", QPDFObjectHandle::newInteger(4));
  w.replaceKey("/P", page);
  return w;
}

void addTextField(QPDF& pdf, QPDFObjectHandle page, const OdTextField& field, const OdGsDCRectDouble& r,
                  const Frame& frame)
{
  QPDFObjectHandle w = widget(pdf, page, r, frame);
  w.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
  w.replaceKey("/T", QPDFObjectHandle::newUnicodeString(field.name().toUtf8()));
  w.replaceKey("/V", QPDFObjectHandle::newUnicodeString(field.defaultValue().toUtf8()));
  // The default value is stored next to the equal current value, so that resetting the form brings
  // it back.
  w.replaceKey("/DV", QPDFObjectHandle::newUnicodeString(field.defaultValue().toUtf8()));
  w.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 10 Tf 0 g"));
  QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
  border.replaceKey("/W", QPDFObjectHandle::newInteger(field.border() ? 1 : 0));
  w.replaceKey("/BS", border);
  QPDFObjectHandle mk = QPDFObjectHandle::newDictionary();
  if (field.border())
    mk.replaceKey("/BC", numbers({0.0, 0.0, 0.0}));
  // The appearance is already drawn turned; /R tells a viewer that rebuilds it after typing to
  // turn its own version in the same way.
  if (frame.turned)
    mk.replaceKey("/R", QPDFObjectHandle::newInteger(90));
  w.replaceKey("/MK", mk);
  w.replaceKey("/AP", appearance(pdf, r.width(), r.height(), nullptr, field.defaultValue(), frame.turned));
  // Field and widget are one merged object. It has to be indirect before the next two lines, or
  // the form and the page would hold separate copies.
  w = pdf.makeIndirectObject(w);
  acroForm(pdf).getKey("/Fields").appendItem(w);
  appendAnnotation(page, w);
}

void addButton(QPDF& pdf, QPDFObjectHandle page, const OdString& name, const OdString& label,
               const OdGsDCRectDouble& r, const Frame& frame)
{
  QPDFObjectHandle w = widget(pdf, page, r, frame);
  w.replaceKey("/FT", QPDFObjectHandle::newName("/Btn"));
  w.replaceKey("/Ff", QPDFObjectHandle::newInteger(1 << 16));  // push button
  w.replaceKey("/T", QPDFObjectHandle::newUnicodeString(name.toUtf8()));
  w.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 10 Tf 0 g"));
  QPDFObjectHandle mk = QPDFObjectHandle::newDictionary();
  mk.replaceKey("/CA", QPDFObjectHandle::newUnicodeString(label.toUtf8()));
  // The same grey is given to appearance as the fill below. Change both together, or the button
  // changes colour when a viewer redraws it from this entry.
  mk.replaceKey("/BG", numbers({0.85, 0.85, 0.85}));
  mk.replaceKey("/BC", numbers({0.3, 0.3, 0.3}));
  if (frame.turned)
    mk.replaceKey("/R", QPDFObjectHandle::newInteger(90));
  w.replaceKey("/MK", mk);
  w.replaceKey("/AP", appearance(pdf, r.width(), r.height(), "0.85 0.85 0.85", label, frame.turned));
  w = pdf.makeIndirectObject(w);
  acroForm(pdf).getKey("/Fields").appendItem(w);
  appendAnnotation(page, w);
}

void addLink(QPDF& pdf, QPDFObjectHandle page, const OdLink& link, const OdGsDCRectDouble& r, const Frame& frame)
{
  QPDFObjectHandle a = QPDFObjectHandle::newDictionary();
  a.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
  a.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
  a.replaceKey("/Rect", rectArray(frame.toSheet(r)));
  a.replaceKey("/F", QPDFObjectHandle::newInteger(4));
  a.replaceKey("/P", page);
  // The first two numbers are the corner radii and the third is the line width, so the link shows
  // a square-cornered frame, or none at width 0.
  a.replaceKey("/Border", numbers({0.0, 0.0, double(link.borderWidth())}));
  a.replaceKey("/C", numbers({red(link.borderColor()), green(link.borderColor()), blue(link.borderColor())}));
  appendAnnotation(page, pdf.makeIndirectObject(a));
}

// Thickness values without a case give 0, which paintTable takes as no border.
double borderPoints(Border::Thickness t)
{
  switch (t)
  {
  case Border::kThin:
    return 0.5;
  case Border::kMedium:
    return 1.5;
  case Border::kThick:
    return 3.0;
  default:
    return 0.0;
  }
}

// The slide table's parts in page points: the HTML area and the two buttons.
struct SlideLayout
{
  OdGsDCRectDouble html, previous, next;
};

// Used by both passes: paintSlide needs the HTML area and finish needs the button boxes, so the
// two cannot drift apart.
SlideLayout slideLayout(const OdSlideTable& slide, const OdGsDCRect& rect)
{
  const OdGsDCRectDouble r(rect.normalized());
  // The positive widths are added up and capped at the full width: 0.5 and 0.3 use 80% of it, and
  // an empty list uses all. If no listed width is positive the HTML area is empty and paintSlide
  // draws nothing.
  double fraction = 0.0;
  for (double f : slide.widths())
    if (f > 0.0)
      fraction += f;
  fraction = slide.widths().empty() ? 1.0 : std::min(1.0, fraction);
  // The button strip along the bottom takes at most half the height, so the HTML area keeps the
  // rest.
  const double strip = std::max(0.0, std::min(slide.buttonStrip(), r.height() / 2.0));
  SlideLayout l;
  l.html = OdGsDCRectDouble(OdGsDCPointDouble(r.m_min.x, r.m_min.y + strip),
                            OdGsDCPointDouble(r.m_min.x + r.width() * fraction, r.m_max.y));
  // A 400 x 300 table at the origin with a strip of 24 gets buttons of 80 x 18: the previous one
  // from x = 118 to 198 and the next one from 202 to 282, both from y = 3 to 21.
  const double bw = std::min(80.0, r.width() / 2.0 - 4.0), bh = std::max(0.0, strip - 6.0);
  const double cx = (r.m_min.x + r.m_max.x) / 2.0;
  l.previous = OdGsDCRectDouble(OdGsDCPointDouble(cx - bw - 2.0, r.m_min.y + 3.0),
                                OdGsDCPointDouble(cx - 2.0, r.m_min.y + 3.0 + bh));
  l.next = OdGsDCRectDouble(OdGsDCPointDouble(cx + 2.0, r.m_min.y + 3.0), OdGsDCPointDouble(cx + 2.0 + bw, r.m_min.y + 3.0 + bh));
  return l;
}

// Page points to painter pixels (y down) on a page of height h points.
QRectF devicePixels(const OdGsDCRectDouble& r, double pageHeight)
{
  // This is 10 pixels per point. On a page 595 points high, a box from y = 500 to 520 starts (595
  // - 520) * 10 = 750 pixels from the top and is 200 pixels high.
  const double k = kResolution / 72.0;
  const double x0 = std::min(r.m_min.x, r.m_max.x), x1 = std::max(r.m_min.x, r.m_max.x);
  const double y0 = std::min(r.m_min.y, r.m_max.y), y1 = std::max(r.m_min.y, r.m_max.y);
  return QRectF(x0 * k, (pageHeight - y1) * k, (x1 - x0) * k, (y1 - y0) * k);
}

void paintTable(QPainter& painter, const OdTable& table, const OdGsDCRect& rect, double pageHeight)
{
  const std::vector<std::vector<OdGsDCRectDouble>> cells = table.layout(rect);
  const double k = kResolution / 72.0;
  for (OdUInt32 r = 0; r < table.rowCount(); ++r)
    for (OdUInt32 c = 0; c < table.columnCount(); ++c)
    {
      // Never null here, since both indices stay below the table's own counts.
      const OdTable::Cell* cell = table.cell(r, c);
      const QRectF box = devicePixels(cells[r][c], pageHeight);
      // All bits set means no fill, so an opaque white has to be given as 0x00FFFFFF.
      if (cell->fill != 0xFFFFFFFF)
        painter.fillRect(box, qcolor(cell->fill));
      const double width = borderPoints(cell->thickness);
      if (width > 0.0)
      {
        // The pen is as wide in pixels as the border is in points times 10, and no brush is set,
        // so the outline leaves the fill just painted visible.
        painter.setPen(QPen(qcolor(cell->borderColor), width * k));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
      }
    }
}

void paintSlide(QPainter& painter, const OdSlideTable& slide, const OdGsDCRect& rect, double pageHeight)
{
  const SlideLayout l = slideLayout(slide, rect);
  const QRectF area = devicePixels(l.html, pageHeight);
  if (area.width() <= 0.0 || area.height() <= 0.0)
    return;
  QTextDocument document;
  // Cells are drawn with a thin border unless the HTML's own styles say otherwise.
  document.setDefaultStyleSheet(QStringLiteral("table { border-collapse: collapse; } "
                                               "th, td { border: 1px solid #000000; padding: 6px; }"));
  // The style sheet has to be in place before this call, because QTextDocument applies it only to
  // HTML that is set afterwards.
  document.setHtml(slide.html().toQString());
  // Laid out at 72 per inch on the HTML area's width in points, then scaled.
  const double k = kResolution / 72.0;
  document.setTextWidth(area.width() / k);
  painter.save();
  // Moving before scaling puts the document's origin at the corner of the area, with one unit per
  // point from there on.
  painter.translate(area.topLeft());
  painter.scale(k, k);
  // The rectangle also clips, so HTML that is longer than the area is cut off and does not run
  // into the buttons.
  document.drawContents(&painter, QRectF(0.0, 0.0, area.width() / k, area.height() / k));
  painter.restore();
}

// The layout drawn into the reference's rectangle.
OdUInt32 paintReference(QPainter& painter, const OdCADReference& reference, const OdGsDCRect& rect,
                        double pageHeight)
{
  // A reference without a definition or database, or with an unknown layout name, fails the whole
  // publication with a code and does not leave a blank area.
  const OdCADDefinitionPtr& definition = reference.cadDefinition();
  if (definition.isNull() || !definition->database())
    return OdFile::kLayoutNotDrawn;
  OdDbDatabase* pDb = definition->database();
  const OdDbObjectId layoutId = pDb->findLayoutNamed(definition->layoutName());
  if (layoutId.isNull())
    return OdFile::kLayoutNotDrawn;
  // Rounded to whole pixels, which at this resolution moves an edge by no more than 1/1440 inch.
  const QRect target = devicePixels(OdGsDCRectDouble(rect.normalized()), pageHeight).toRect();
  try
  {
    if (!odPdfPaintLayoutArea(pDb, layoutId, painter, target, definition->mediaWidth(), definition->mediaHeight(),
                              definition->trueTypeFontAsGeometry(), kResolution))
      return OdFile::kLayoutNotDrawn;
  }
  catch (const OdError&)
  {
    return OdFile::kLayoutNotDrawn;
  }
  return OdFile::kOk;
}

OdUInt32 paint(const OdDocument& document, QByteArray& painted)
{
  // The buffer, the writer and the painter are declared in this order so that an early return
  // destroys the painter first and the device it draws on after it.
  QBuffer buffer(&painted);
  if (!buffer.open(QIODevice::WriteOnly))
    return OdFile::kWriterFailure;
  QPdfWriter writer(&buffer);
  writer.setResolution(kResolution);
  writer.setCreator(QString());
  QPainter painter;
  bool first = true;
  for (const OdPagePtr& page : document.pages())
  {
    double w = 0.0, h = 0.0;
    page->getSheetSize(w, h);
    // Written as !(w > 1.0) so that NaN is refused too. Paper given in unknown units has size 0
    // and ends here.
    if (!(w > 1.0) || !(h > 1.0) || !std::isfinite(w) || !std::isfinite(h))
      return OdFile::kInvalidPage;
    // The sheet is passed long side first and called Portrait, which tells Qt not to swap the
    // sides; the turn comes later through /Rotate. ExactMatch keeps the size from being replaced
    // by a similar standard one.
    const QPageLayout layout(QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // A layout takes effect from the next page on, so it is set before begin or newPage starts
    // that page.
    if (!writer.setPageLayout(layout))
      return OdFile::kInvalidPage;
    if (first)
    {
      if (!painter.begin(&writer))
        return OdFile::kWriterFailure;
      first = false;
    }
    else if (!writer.newPage())
    {
      painter.end();
      return OdFile::kWriterFailure;
    }
    // References are placed on the sheet as it lies, with the sheet height h, and drawn before the
    // turn that applies to the tables below.
    for (const auto& reference : page->cadReferences())
    {
      const OdUInt32 code = paintReference(painter, *reference.first, reference.second, h);
      if (code != OdFile::kOk)
      {
        painter.end();
        return code;
      }
    }
    // Tables in the page's upright frame.
    const Frame frame = frameOf(*page);
    painter.save();
    // Sends an upright pixel (x, y) to (y, H - x), the painter's form of Frame::toSheet. On a
    // sheet 595 points high H is 5950, so (100, 200) goes to (200, 5850).
    if (frame.turned)
      painter.setWorldTransform(QTransform(0.0, -1.0, 1.0, 0.0, 0.0, h * kResolution / 72.0));
    // Upright, a turned page is as high as the sheet is long, and devicePixels needs that height
    // to flip y.
    const double frameHeight = frame.turned ? w : h;
    for (const auto& table : page->tables())
      paintTable(painter, *table.first, table.second, frameHeight);
    for (const auto& slide : page->slideTables())
      paintSlide(painter, *slide.first, slide.second, frameHeight);
    painter.restore();
  }
  // first is still true if there was no page, in which case the painter was never begun. end comes
  // before the bytes are used, because it completes the PDF.
  if (first || !painter.end())
    return OdFile::kWriterFailure;
  return OdFile::kOk;
}

// Page and annotation content over the painted pages; the finished file.
OdUInt32 finish(const OdDocument& document, const QByteArray& painted, const std::vector<std::string>& prc,
                QByteArray& result)
{
  try
  {
    QPDF pdf;
    // QPDF reads from this memory without copying it, so painted has to stay unchanged for as long
    // as pdf lives.
    pdf.processMemoryFile("painted.pdf", painted.constData(), size_t(painted.size()));
    QPDFObjectHandle trailer = pdf.getTrailer();
    // A missing key comes back as a null object, which is no dictionary, so a new one is made and
    // linked before the fields are set.
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary())
    {
      info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    setInfo(info, "/Title", document.title());
    setInfo(info, "/Author", document.author());
    setInfo(info, "/Subject", document.subject());
    setInfo(info, "/Creator", document.creator());

    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    // Page i of the file is paired with page i of the document below, which holds only if both
    // counts agree.
    if (pages.size() != document.pages().size())
      return OdFile::kWriterFailure;
    bool has3d = false;
    // Runs on over all pages and is not reset. exportPdf fills prc in the same order, page by page
    // and annotation by annotation, so each annotation meets its own bytes.
    size_t source = 0;
    for (size_t i = 0; i < pages.size(); ++i)
    {
      const OdPage& page = *document.pages()[i];
      QPDFObjectHandle pdfPage = pages[i];
      if (page.orientation() == Page::kPortrait)
        pdfPage.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));

      const Frame frame = frameOf(page);
      PageText text;
      for (const auto& entry : page.tables())
      {
        const OdTable& table = *entry.first;
        // The same call as in paintTable, so text and fields fall into the boxes painted there.
        const std::vector<std::vector<OdGsDCRectDouble>> cells = table.layout(entry.second);
        for (OdUInt32 r = 0; r < table.rowCount(); ++r)
          for (OdUInt32 c = 0; c < table.columnCount(); ++c)
          {
            const OdTable::Cell* cell = table.cell(r, c);
            // A cell may hold several of these at once, so each is tested on its own. Text goes
            // into the page content, while the other three become annotations lying above it.
            if (!cell->text.isNull())
              text.add(*cell->text, cells[r][c], cell->textRotation, cell->alignment);
            if (!cell->field.isNull())
              addTextField(pdf, pdfPage, *cell->field, cells[r][c], frame);
            if (!cell->button.isNull())
              addButton(pdf, pdfPage, cell->button->name(), cell->button->label(), cells[r][c], frame);
            if (!cell->link.isNull())
              addLink(pdf, pdfPage, *cell->link, cells[r][c], frame);
          }
      }
      for (const auto& entry : page.slideTables())
      {
        const SlideLayout l = slideLayout(*entry.first, entry.second);
        const std::string n = std::to_string(i + 1);
        addButton(pdf, pdfPage, OdString::fromQString(QString::fromStdString("Prev" + n)),
                  entry.first->previousLabel(), l.previous, frame);
        addButton(pdf, pdfPage, OdString::fromQString(QString::fromStdString("Next" + n)), entry.first->nextLabel(),
                  l.next, frame);
      }
      std::string content = text.stream.str();
      // Text positions were computed in the upright frame; this matrix maps (X, Y) to (longSide -
      // Y, X), as Frame::toSheet does for rectangles.
      if (!content.empty() && frame.turned)
        content = "q 0 1 -1 0 " + std::to_string(frame.longSide) + " 0 cm\n" + content + "Q\n";
      if (!content.empty())
      {
        addFontsToResources(pdf, pdfPage, text);
        // The painted content keeps its own transformation inside q ... Q.
        QPDFPageObjectHelper helper(pdfPage);
        // true puts the stream in front of the existing content and false puts it behind. Both are
        // needed, since a lone q or Q would leave the graphics state unbalanced.
        helper.addPageContents(QPDFObjectHandle::newStream(&pdf, std::string("q\n")), true);
        helper.addPageContents(QPDFObjectHandle::newStream(&pdf, "Q\n" + content), false);
      }

      for (const auto& entry : page.annotations())
      {
        const OdAnnotation& annotation = *entry.first;
        // Annotation rectangles are taken as sheet coordinates and do not pass through Frame,
        // unlike those of the tables.
        const OdGsDCRect r = entry.second.normalized();
        const double rect[4] = {double(r.m_min.x), double(r.m_min.y), double(r.m_max.x), double(r.m_max.y)};
        OdPdf3dAnnotationOptions options;
        options.name = annotation.name().toUtf8();
        options.borderWidth = annotation.borderWidth();
        options.transparentBackground = annotation.transparentBackground();
        options.showToolbar = annotation.toolbarVisibility();
        options.showModelTree = annotation.modelTreeVisibility();
        // An annotation without artwork is written with an empty view list.
        const OdViewPtrArray views = annotation.artwork().isNull() ? OdViewPtrArray() : annotation.artwork()->views();
        odPdfAdd3dAnnotation(pdf, pdfPage, rect, prc[source++], views, options);
        has3d = true;
      }
    }

    QPDFWriter writer(pdf);
    // Has to be chosen before write; the buffer can be fetched only after it.
    writer.setOutputMemory();
    // Only a document with a 3D annotation raises the PDF version, so plain ones keep the lower
    // requirement.
    if (has3d)
      writer.setMinimumPDFVersion(odPdf3dMinimumVersion, odPdf3dExtensionLevel);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // The constructor copies the bytes, so the result outlives the writer's buffer.
    result = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), int(buffer->getSize()));
    return OdFile::kOk;
  }
  catch (const std::exception&)
  {
    return OdFile::kQpdfFailure;
  }
}

// Loading and unloading do nothing but switch the flag that OdFile::createObject reads.
class PdfPublishModule : public OdRxModule
{
public:
  void initApp() override { g_moduleLoaded = true; }
  void uninitApp() override { g_moduleLoaded = false; }
};

OdRxModule* createPdfPublishModule(const OdString& name)
{
  return OdRxStaticModule<PdfPublishModule>::createModule(name);
}

} // namespace

// 210 mm gives 595.28 points and 8.5 inches give 612. Unknown units give 0, which later makes
// paint refuse the page.
double toPoints(Page::PaperUnits units, double length)
{
  switch (units)
  {
  case Page::kInches:
    return length * 72.0;
  case Page::kMillimeters:
    return length * 72.0 / 25.4;
  case Page::kPoints:
    return length;
  default:
    return 0.0;
  }
}

// ---- tables

OdTable::Cell* OdTable::at(OdUInt32 row, OdUInt32 column)
{
  // Cells are stored row by row: with 3 columns, row 2 and column 1 is element 7. A position
  // outside the grid gives null, and widening to size_t first keeps the product from overflowing
  // 32 bits.
  return row < m_rows && column < m_columns ? &m_cells[size_t(row) * m_columns + column] : nullptr;
}

const OdTable::Cell* OdTable::cell(OdUInt32 row, OdUInt32 column) const
{
  return row < m_rows && column < m_columns ? &m_cells[size_t(row) * m_columns + column] : nullptr;
}

// As with the other setters, a position outside the grid is silently ignored, and a second call
// for a cell replaces the first.
void OdTable::setText(OdUInt32 row, OdUInt32 column, const OdTextPtr& text, double rotation, Text::Alignment alignment)
{
  if (Cell* c = at(row, column))
  {
    c->text = text;
    c->textRotation = rotation;
    c->alignment = alignment;
  }
}

void OdTable::setTextField(OdUInt32 row, OdUInt32 column, const OdTextFieldPtr& field)
{
  if (Cell* c = at(row, column))
    c->field = field;
}

void OdTable::setButton(OdUInt32 row, OdUInt32 column, const OdButtonPtr& button)
{
  if (Cell* c = at(row, column))
    c->button = button;
}

void OdTable::setLink(OdUInt32 row, OdUInt32 column, const OdLinkPtr& link)
{
  if (Cell* c = at(row, column))
    c->link = link;
}

namespace {

// Sizes of count slots over total: set ones (clamped at 0) kept, the rest sharing what is left.
std::vector<double> shares(OdUInt32 count, const std::map<OdUInt32, double>& set, double total)
{
  // -1 marks a slot without a set size. Set sizes are clamped at 0, so the sign alone tells the
  // two apart in the last loop.
  std::vector<double> sizes(count, -1.0);
  double used = 0.0;
  OdUInt32 free = count;
  for (const auto& entry : set)
    if (entry.first < count && std::isfinite(entry.second))
    {
      sizes[entry.first] = std::max(0.0, entry.second);
      used += sizes[entry.first];
      --free;
    }
  // Four columns over 200 with column 1 set to 80 leave 120 for three, 40 each. If the set sizes
  // already exceed the total, the others become 0 and the grid runs past the rectangle.
  const double each = free ? std::max(0.0, total - used) / free : 0.0;
  for (double& s : sizes)
    if (s < 0.0)
      s = each;
  return sizes;
}

} // namespace

std::vector<std::vector<OdGsDCRectDouble>> OdTable::layout(const OdGsDCRect& rect) const
{
  const OdGsDCRectDouble r(rect.normalized());
  const std::vector<double> widths = shares(m_columns, m_columnWidths, r.width());
  const std::vector<double> heights = shares(m_rows, m_rowHeights, r.height());
  std::vector<std::vector<OdGsDCRectDouble>> cells(m_rows, std::vector<OdGsDCRectDouble>(m_columns));
  // y points up, so row 0 hangs from the top edge and top moves down row by row. In a rectangle 40
  // high with two equal rows, row 0 covers 20 to 40.
  double top = r.m_max.y;
  for (OdUInt32 row = 0; row < m_rows; ++row)
  {
    double left = r.m_min.x;
    for (OdUInt32 column = 0; column < m_columns; ++column)
    {
      cells[row][column] = OdGsDCRectDouble(OdGsDCPointDouble(left, top - heights[row]),
                                            OdGsDCPointDouble(left + widths[column], top));
      left += widths[column];
    }
    top -= heights[row];
  }
  return cells;
}

OdTablePtr OdTableCreator::createTable() const
{
  OdTablePtr table = OdTable::createObject();
  // A grid of at most a million cells.
  const OdUInt32 rows = std::min<OdUInt32>(m_rows, 1000), columns = std::min<OdUInt32>(m_columns, 1000);
  // Counts and cells are filled in before the loops below, because at checks against the counts
  // and points into the cells. Settings for positions outside the limited grid get null from it
  // and are dropped.
  table->m_rows = rows;
  table->m_columns = columns;
  table->m_cells.assign(size_t(rows) * columns, OdTable::Cell());
  table->m_columnWidths = m_columnWidths;
  table->m_rowHeights = m_rowHeights;
  for (const auto& e : m_fills)
    if (OdTable::Cell* c = table->at(e.first.first, e.first.second))
      c->fill = e.second;
  for (const auto& e : m_thickness)
    if (OdTable::Cell* c = table->at(e.first.first, e.first.second))
      c->thickness = e.second;
  for (const auto& e : m_borderColors)
    if (OdTable::Cell* c = table->at(e.first.first, e.first.second))
      c->borderColor = e.second;
  return table;
}

// ---- pages

void OdPage::setPaperSize(Page::PaperUnits units, double width, double height)
{
  // The order of the two lengths does not matter: 210 x 297 and 297 x 210 give the same sheet, and
  // the orientation alone decides how it is shown.
  const double w = toPoints(units, width), h = toPoints(units, height);
  m_long = std::max(w, h);
  m_short = std::min(w, h);
}

void OdPage::setFormat(Page::Format format)
{
  // Width and height in millimetres, looked up by the enum value, so the rows must follow the
  // order of Page::Format. A value beyond the list leaves the page size as it was.
  static const double sizes[][2] = {{215.9, 279.4}, {210, 297}, {297, 420}, {420, 594},
                                    {594, 841},     {841, 1189}, {148, 210}};
  if (int(format) >= 0 && size_t(format) < sizeof(sizes) / sizeof(sizes[0]))
    setPaperSize(Page::kMillimeters, sizes[format][0], sizes[format][1]);
}

void OdPage::getPaperSize(Page::PaperUnits units, double& width, double& height) const
{
  // Points per unit, used as a divisor below; unknown units give 0, and both sizes are then
  // reported as 0. An A4 portrait page in millimetres gives 210 x 297.
  const double k = toPoints(units, 1.0);
  const bool upright = m_orientation == Page::kPortrait;
  width = k > 0.0 ? (upright ? m_short : m_long) / k : 0.0;
  height = k > 0.0 ? (upright ? m_long : m_short) / k : 0.0;
}

// Ignores the orientation, unlike getPaperSize: the long side always comes first, as painting and
// Frame expect.
void OdPage::getSheetSize(double& longSide, double& shortSide) const
{
  longSide = m_long;
  shortSide = m_short;
}

void OdPage::addCADReference(const OdCADReferencePtr& reference, const OdGsDCRect& rect)
{
  // Null pointers are dropped on entry, so the two passes can dereference the stored ones without
  // a test. The order of adding is the order of drawing.
  if (!reference.isNull())
    m_references.emplace_back(reference, rect);
}

void OdPage::addAnnotation(const OdAnnotationPtr& annotation, const OdGsDCRect& rect)
{
  if (!annotation.isNull())
    m_annotations.emplace_back(annotation, rect);
}

void OdPage::addTable(const OdTablePtr& table, const OdGsDCRect& rect)
{
  if (!table.isNull())
    m_tables.emplace_back(table, rect);
}

void OdPage::addSlideTable(const OdSlideTablePtr& slideTable, const OdGsDCRect& rect)
{
  if (!slideTable.isNull())
    m_slideTables.emplace_back(slideTable, rect);
}

// ---- the file

OdFilePtr OdFile::createObject()
{
  // Callers get a null pointer, not an exception, until the module has been loaded.
  if (!g_moduleLoaded)
    return OdFilePtr();
  return OdRxObjectImpl<OdFile>::createObject();
}

// Works in memory until the end: sources, painting and finishing must all succeed before the path
// is opened, so a failure in them leaves an existing file untouched.
OdUInt32 OdFile::exportPdf(const OdDocumentPtr& document, const OdString& path)
{
  if (document.isNull() || document->pages().empty())
    return kNoDocument;
  // The annotations' PRC files, read and read back first.
  std::vector<std::string> prc;
  // The nesting of these loops fixes the order of prc, which finish counts through; change one
  // only with the other.
  for (const OdPagePtr& page : document->pages())
    for (const auto& entry : page->annotations())
    {
      const OdCADModelPtr& model = entry.first->source();
      if (model.isNull() || model->source().isEmpty())
        return kSourceUnreadable;
      QFile file(model->source().toQString());
      if (!file.open(QIODevice::ReadOnly))
        return kSourceUnreadable;
      const QByteArray bytes = file.readAll();
      OdString error;
      // The parsed file is used as a check and then discarded; the bytes go into the PDF exactly
      // as they were read.
      if (bytes.isEmpty() || OdPrcFile::readFile(bytes.constData(), size_t(bytes.size()), error).isNull())
        return kSourceUnreadable;
      prc.emplace_back(bytes.constData(), size_t(bytes.size()));
    }

  QByteArray painted;
  const OdUInt32 painting = paint(*document, painted);
  if (painting != kOk)
    return painting;
  QByteArray finished;
  const OdUInt32 finishing = finish(*document, painted, prc, finished);
  if (finishing != kOk)
    return finishing;

  // QSaveFile writes to a temporary file and puts it in place on commit. If the write or the
  // commit fails, a file already at the path keeps its content.
  QSaveFile out(path.toQString());
  if (!out.open(QIODevice::WriteOnly) || out.write(finished) != finished.size() || !out.commit())
    return kCannotWrite;
  return kOk;
}

// Accepts any number, so a code that is not listed still gets a text.
OdString odPdfPublishErrorText(OdUInt32 code)
{
  switch (code)
  {
  case OdFile::kOk:
    return OD_T("No error.");
  case OdFile::kNoDocument:
    return OD_T("There is no document, or it has no page.");
  case OdFile::kInvalidPage:
    return OD_T("A page has no valid paper size.");
  case OdFile::kLayoutNotDrawn:
    return OD_T("A CAD reference names no drawing or layout, or its layout could not be drawn.");
  case OdFile::kSourceUnreadable:
    return OD_T("A 3D annotation's PRC file is missing or cannot be read.");
  case OdFile::kWriterFailure:
    return OD_T("The pages could not be painted.");
  case OdFile::kQpdfFailure:
    return OD_T("The PDF file could not be finished.");
  case OdFile::kCannotWrite:
    return OD_T("The PDF file cannot be written at its path.");
  default:
    return OD_T("Unknown publishing error.");
  }
}

} // namespace OdPdfPublish

void odPdfPublishRegisterModule()
{
  // Registration comes first, so that a load after the unloading below finds this factory under
  // the name.
  odrxRegisterBuiltInModule(OD_T("PdfPublish"), &OdPdfPublish::createPdfPublishModule);
  // An empty module loaded at start gives way, so that the next load makes this one.
  if (OdRxDynamicLinker* pLinker = odrxDynamicLinker())
  {
    OdRxModulePtr pLoaded = pLinker->getModule(OD_T("PdfPublish"));
    // The cast fails for a module of another class under the same name, and only such a one is
    // unloaded; a module made by the factory above stays loaded.
    if (!pLoaded.isNull() && !dynamic_cast<OdRxStaticModule<OdPdfPublish::PdfPublishModule>*>(pLoaded.get()))
    {
      // The local reference is released before unloading, so that it does not keep the module
      // alive through the call.
      pLoaded = nullptr;
      pLinker->unloadApp(OD_T("PdfPublish"));
    }
  }
}
