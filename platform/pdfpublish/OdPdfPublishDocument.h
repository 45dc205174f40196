#ifndef OD_PDF_PUBLISH_DOCUMENT_H
#define OD_PDF_PUBLISH_DOCUMENT_H

// The publishing module "PdfPublish": a document of pages, each holding CAD
// references (a layout's paper drawn through the painter device), 3D
// annotations of PRC files with their artwork's views, tables of texts,
// AcroForm text fields, push buttons and links, and slide tables of HTML.
// The document is written by OdFile::exportPdf on Qt's PDF writer, then
// finished with qpdf; the file appears at its path only when complete.
//
//   odPdfPublishRegisterModule();  // the creator in place of the empty module
//   odrxDynamicLinker()->loadApp(OD_T("PdfPublish"), false);
//   OdFilePtr pFile = OdFile::createObject();      // null without the module
//   OdDocumentPtr pDoc = OdDocument::createObject();
//   OdPagePtr pPage = OdPage::createObject();
//   pPage->setPaperSize(Page::kMillimeters, 297, 210);
//   pDoc->addPage(pPage);
//   const OdUInt32 code = pFile->exportPdf(pDoc, path);  // 0: written
//
// Page codes of this module:
// - Paper units (Page::PaperUnits): 0 inches, 1 millimetres, 2 points. Page
//   rectangles (OdGsDCRect: minimum x, minimum y, maximum x, maximum y) are
//   in points from the page's lower-left corner.
// - The sheet of setPaperSize or setFormat lies with its long side along x,
//   whatever order its sides are given in; CAD references and 3D annotations
//   are placed on the sheet so. Orientation (Page::Orientation) 0, landscape,
//   shows the sheet so; 1, portrait, shows it a quarter turn clockwise
//   (/Rotate 90), as a drawing plotted a quarter turn on portrait media shows
//   on its sheet. Tables and slide tables are placed in the page's upright
//   frame, the one getPaperSize answers: the sheet's for a landscape page,
//   (short side, long side) for a portrait one, so that they read upright.
// - Formats (Page::Format): 0 Letter, 1 A4, 2 A3, 3 A2, 4 A1, 5 A0, 6 A5.
// - Colours are packed red + 256 green + 65536 blue.
// - Standard fonts (Text::StandardFont): the 14 PDF base fonts, 0 Times-Roman,
//   1 Times-Bold, 2 Times-Italic, 3 Times-BoldItalic, 4 Helvetica,
//   5 Helvetica-Bold, 6 Helvetica-Oblique, 7 Helvetica-BoldOblique,
//   8 Courier, 9 Courier-Bold, 10 Courier-Oblique, 11 Courier-BoldOblique,
//   12 Symbol, 13 ZapfDingbats; written as text, not drawn.
// - Text alignment in a cell (Text::Alignment): 0 left, 1 right, 2 top,
//   3 bottom (each centred the other way), 4 top left, 5 centre.
// - Border thickness codes (Border::Thickness): 0 none, 1 thin (0.5 pt),
//   2 medium (1.5 pt), 3 thick (3 pt); cells have thin black borders unless set.
#include "OdPdfPublish.h"

#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdGs.h"

#include <map>
#include <utility>
#include <vector>

class OdDbBaseHostAppServices;

namespace OdPdfPublish {

struct Page
{
  enum PaperUnits
  {
    kInches = 0,
    kMillimeters = 1,
    kPoints = 2
  };
  enum Orientation
  {
    kLandscape = 0,
    kPortrait = 1
  };
  enum Format
  {
    kLetter = 0,
    kA4 = 1,
    kA3 = 2,
    kA2 = 3,
    kA1 = 4,
    kA0 = 5,
    kA5 = 6
  };
};

struct Text
{
  enum StandardFont
  {
    kTimesRoman = 0,
    kTimesBold, kTimesItalic, kTimesBoldItalic, kHelvetica, kHelveticaBold, kHelveticaOblique,
    kHelveticaBoldOblique, kCourier, kCourierBold, kCourierOblique, kCourierBoldOblique, kSymbol, kZapfDingbats
  };
  enum Alignment
  {
    kLeft = 0,
    kRight = 1,
    kTop = 2,
    kBottom = 3,
    kTopLeft = 4,
    kCenter = 5
  };
};

struct Border
{
  enum Thickness
  {
    kNone = 0,
    kThin = 1,
    kMedium = 2,
    kThick = 3
  };
};

// A length in a unit code as points; 0 for an unknown code.
double toPoints(Page::PaperUnits units, double length);

class OdCADDefinition : public OdRxObject
{
public:
  static OdSmartPtr<OdCADDefinition> createObject() { return OdRxObjectImpl<OdCADDefinition>::createObject(); }
  void setDatabase(OdDbDatabase* pDb) { m_pDb = pDb; }
  void setLayoutName(const OdString& name) { m_layout = name; }
  void setTrueTypeFontAsGeometry(bool asGeometry) { m_ttfAsGeometry = asGeometry; }
  // The part of the layout's paper drawn: from (0, 0) to (width, height) in units.
  void setMediaSize(Page::PaperUnits units, double width, double height)
  {
    m_units = units;
    m_width = width;
    m_height = height;
  }

  OdDbDatabase* database() const { return m_pDb.get(); }
  const OdString& layoutName() const { return m_layout; }
  bool trueTypeFontAsGeometry() const { return m_ttfAsGeometry; }
  Page::PaperUnits mediaUnits() const { return m_units; }
  double mediaWidth() const { return m_width; }
  double mediaHeight() const { return m_height; }

private:
  OdDbDatabasePtr m_pDb;
  OdString m_layout;
  bool m_ttfAsGeometry = false;
  Page::PaperUnits m_units = Page::kMillimeters;
  double m_width = 0.0, m_height = 0.0;
};
typedef OdSmartPtr<OdCADDefinition> OdCADDefinitionPtr;

// The definition's media drawn into the reference's rectangle, its origin
// at the rectangle's lower-left corner, fitted keeping the aspect.
class OdCADReference : public OdRxObject
{
public:
  static OdSmartPtr<OdCADReference> createObject() { return OdRxObjectImpl<OdCADReference>::createObject(); }
  void setCADDefinition(const OdCADDefinitionPtr& definition) { m_definition = definition; }
  const OdCADDefinitionPtr& cadDefinition() const { return m_definition; }

private:
  OdCADDefinitionPtr m_definition;
};
typedef OdSmartPtr<OdCADReference> OdCADReferencePtr;

// A PRC file, read when the document is written: a file that is missing or
// does not read back fails the export (OdFile::kSourceUnreadable).
class OdCADModel : public OdRxObject
{
public:
  static OdSmartPtr<OdCADModel> createObject() { return OdRxObjectImpl<OdCADModel>::createObject(); }
  void setSource(const OdString& path) { m_source = path; }
  const OdString& source() const { return m_source; }

private:
  OdString m_source;
};
typedef OdSmartPtr<OdCADModel> OdCADModelPtr;

// A 3D annotation of a PRC model; without artwork it has no views.
class OdAnnotation : public OdRxObject
{
public:
  static OdSmartPtr<OdAnnotation> createObject() { return OdRxObjectImpl<OdAnnotation>::createObject(); }
  void setSource(const OdCADModelPtr& model) { m_model = model; }
  void setTransparentBackground(bool transparent) { m_transparent = transparent; }
  void setBorderWidth(OdUInt32 width) { m_borderWidth = width; }
  void setName(const OdString& name) { m_name = name; }
  void setModelTreeVisibility(bool visible) { m_modelTree = visible; }
  void setToolbarVisibility(bool visible) { m_toolbar = visible; }
  void setArtwork(const OdArtworkPtr& artwork) { m_artwork = artwork; }

  const OdCADModelPtr& source() const { return m_model; }
  bool transparentBackground() const { return m_transparent; }
  OdUInt32 borderWidth() const { return m_borderWidth; }
  const OdString& name() const { return m_name; }
  bool modelTreeVisibility() const { return m_modelTree; }
  bool toolbarVisibility() const { return m_toolbar; }
  const OdArtworkPtr& artwork() const { return m_artwork; }

private:
  OdCADModelPtr m_model;
  bool m_transparent = false;
  OdUInt32 m_borderWidth = 0;
  OdString m_name;
  bool m_modelTree = false, m_toolbar = false;
  OdArtworkPtr m_artwork;
};
typedef OdSmartPtr<OdAnnotation> OdAnnotationPtr;

class OdText : public OdRxObject
{
public:
  static OdSmartPtr<OdText> createObject() { return OdRxObjectImpl<OdText>::createObject(); }
  void setText(const OdString& text) { m_text = text; }
  void setSize(double points) { m_size = points; }
  void setColor(OdUInt32 color) { m_color = color; }
  void setFont(Text::StandardFont font) { m_font = font; }
  const OdString& text() const { return m_text; }
  double size() const { return m_size; }
  OdUInt32 color() const { return m_color; }
  Text::StandardFont font() const { return m_font; }

private:
  OdString m_text;
  double m_size = 12.0;
  OdUInt32 m_color = 0;
  Text::StandardFont m_font = Text::kHelvetica;
};
typedef OdSmartPtr<OdText> OdTextPtr;

// An AcroForm text field.
class OdTextField : public OdRxObject
{
public:
  static OdSmartPtr<OdTextField> createObject() { return OdRxObjectImpl<OdTextField>::createObject(); }
  void setName(const OdString& name) { m_name = name; }
  void setDefaultValue(const OdString& value) { m_default = value; }
  void setBorder(bool border) { m_border = border; }
  const OdString& name() const { return m_name; }
  const OdString& defaultValue() const { return m_default; }
  bool border() const { return m_border; }

private:
  OdString m_name, m_default;
  bool m_border = true;
};
typedef OdSmartPtr<OdTextField> OdTextFieldPtr;

// An AcroForm push button without action.
class OdButton : public OdRxObject
{
public:
  static OdSmartPtr<OdButton> createObject() { return OdRxObjectImpl<OdButton>::createObject(); }
  void setName(const OdString& name) { m_name = name; }
  void setLabel(const OdString& label) { m_label = label; }
  const OdString& name() const { return m_name; }
  const OdString& label() const { return m_label; }

private:
  OdString m_name, m_label;
};
typedef OdSmartPtr<OdButton> OdButtonPtr;

// A link annotation without action.
class OdLink : public OdRxObject
{
public:
  static OdSmartPtr<OdLink> createObject() { return OdRxObjectImpl<OdLink>::createObject(); }
  void setBorderColor(OdUInt32 color) { m_color = color; }
  void setBorderWidth(OdUInt32 width) { m_width = width; }
  OdUInt32 borderColor() const { return m_color; }
  OdUInt32 borderWidth() const { return m_width; }

private:
  OdUInt32 m_color = 0;
  OdUInt32 m_width = 1;
};
typedef OdSmartPtr<OdLink> OdLinkPtr;

// A grid of cells laid into the rectangle it is added with: columns and
// rows of a set size keep it (points), the others share what is left.
class OdTable : public OdRxObject
{
public:
  struct Cell
  {
    OdUInt32 fill = 0xFFFFFFFF;  // none
    Border::Thickness thickness = Border::kThin;
    OdUInt32 borderColor = 0;
    OdTextPtr text;
    double textRotation = 0.0;
    Text::Alignment alignment = Text::kCenter;
    OdTextFieldPtr field;
    OdButtonPtr button;
    OdLinkPtr link;
  };

  static OdSmartPtr<OdTable> createObject() { return OdRxObjectImpl<OdTable>::createObject(); }

  // rotation in degrees, counter-clockwise. Cells outside the grid are ignored.
  void setText(OdUInt32 row, OdUInt32 column, const OdTextPtr& text, double rotation, Text::Alignment alignment);
  void setTextField(OdUInt32 row, OdUInt32 column, const OdTextFieldPtr& field);
  void setButton(OdUInt32 row, OdUInt32 column, const OdButtonPtr& button);
  void setLink(OdUInt32 row, OdUInt32 column, const OdLinkPtr& link);

  OdUInt32 rowCount() const { return m_rows; }
  OdUInt32 columnCount() const { return m_columns; }
  const Cell* cell(OdUInt32 row, OdUInt32 column) const;
  // The cells' rectangles in page points for the table's rectangle, row 0 at the top.
  std::vector<std::vector<OdGsDCRectDouble>> layout(const OdGsDCRect& rect) const;

private:
  friend class OdTableCreator;
  Cell* at(OdUInt32 row, OdUInt32 column);
  OdUInt32 m_rows = 0, m_columns = 0;
  std::map<OdUInt32, double> m_columnWidths, m_rowHeights;
  std::vector<Cell> m_cells;
};
typedef OdSmartPtr<OdTable> OdTablePtr;

class OdTableCreator : public OdRxObject
{
public:
  static OdSmartPtr<OdTableCreator> createObject() { return OdRxObjectImpl<OdTableCreator>::createObject(); }
  void setRowCount(OdUInt32 rows) { m_rows = rows; }
  void setColumnCount(OdUInt32 columns) { m_columns = columns; }
  void setParticularColumnWidth(OdUInt32 column, double width) { m_columnWidths[column] = width; }
  void setParticularRowHeight(OdUInt32 row, double height) { m_rowHeights[row] = height; }
  void setCellFillColor(OdUInt32 row, OdUInt32 column, OdUInt32 color) { m_fills[{row, column}] = color; }
  void setCellBorderThickness(OdUInt32 row, OdUInt32 column, Border::Thickness thickness)
  {
    m_thickness[{row, column}] = thickness;
  }
  void setCellBorderColor(OdUInt32 row, OdUInt32 column, OdUInt32 color) { m_borderColors[{row, column}] = color; }
  // A table of the settings made; settings of cells outside it are dropped.
  OdTablePtr createTable() const;

private:
  typedef std::pair<OdUInt32, OdUInt32> Key;
  OdUInt32 m_rows = 0, m_columns = 0;
  std::map<OdUInt32, double> m_columnWidths, m_rowHeights;
  std::map<Key, OdUInt32> m_fills, m_borderColors;
  std::map<Key, Border::Thickness> m_thickness;
};
typedef OdSmartPtr<OdTableCreator> OdTableCreatorPtr;

// HTML drawn with QTextDocument into the top of its rectangle and a strip
// of two push buttons without actions below it.
class OdSlideTable : public OdRxObject
{
public:
  static OdSmartPtr<OdSlideTable> createObject() { return OdRxObjectImpl<OdSlideTable>::createObject(); }
  // widths: the HTML's area across the rectangle as fractions of its width
  // (their sum, at most 1); buttonStrip: the button strip's height in points.
  void setDimensions(const OdArray<double>& widths, double buttonStrip)
  {
    m_widths = widths;
    m_strip = buttonStrip;
  }
  void setHTML(const OdString& html) { m_html = html; }
  void setButtons(const OdString& previous, const OdString& next)
  {
    m_previous = previous;
    m_next = next;
  }
  const OdArray<double>& widths() const { return m_widths; }
  double buttonStrip() const { return m_strip; }
  const OdString& html() const { return m_html; }
  const OdString& previousLabel() const { return m_previous; }
  const OdString& nextLabel() const { return m_next; }

private:
  OdArray<double> m_widths;
  double m_strip = 30.0;
  OdString m_html, m_previous, m_next;
};
typedef OdSmartPtr<OdSlideTable> OdSlideTablePtr;

class OdPage : public OdRxObject
{
public:
  static OdSmartPtr<OdPage> createObject() { return OdRxObjectImpl<OdPage>::createObject(); }

  void setPaperSize(Page::PaperUnits units, double width, double height);
  void setOrientation(Page::Orientation orientation) { m_orientation = orientation; }
  // The format's sheet; an unknown code keeps the size.
  void setFormat(Page::Format format);
  // The sides of the page's upright frame in units (see the page codes).
  void getPaperSize(Page::PaperUnits units, double& width, double& height) const;
  // The sheet's sides in points, the long one first.
  void getSheetSize(double& longSide, double& shortSide) const;

  void addCADReference(const OdCADReferencePtr& reference, const OdGsDCRect& rect);
  void addAnnotation(const OdAnnotationPtr& annotation, const OdGsDCRect& rect);
  void addTable(const OdTablePtr& table, const OdGsDCRect& rect);
  void addSlideTable(const OdSlideTablePtr& slideTable, const OdGsDCRect& rect);

  Page::Orientation orientation() const { return m_orientation; }
  const std::vector<std::pair<OdCADReferencePtr, OdGsDCRect>>& cadReferences() const { return m_references; }
  const std::vector<std::pair<OdAnnotationPtr, OdGsDCRect>>& annotations() const { return m_annotations; }
  const std::vector<std::pair<OdTablePtr, OdGsDCRect>>& tables() const { return m_tables; }
  const std::vector<std::pair<OdSlideTablePtr, OdGsDCRect>>& slideTables() const { return m_slideTables; }

private:
  double m_long = 841.8898, m_short = 595.2756;  // points
  Page::Orientation m_orientation = Page::kLandscape;
  std::vector<std::pair<OdCADReferencePtr, OdGsDCRect>> m_references;
  std::vector<std::pair<OdAnnotationPtr, OdGsDCRect>> m_annotations;
  std::vector<std::pair<OdTablePtr, OdGsDCRect>> m_tables;
  std::vector<std::pair<OdSlideTablePtr, OdGsDCRect>> m_slideTables;
};
typedef OdSmartPtr<OdPage> OdPagePtr;

class OdDocument : public OdRxObject
{
public:
  static OdSmartPtr<OdDocument> createObject() { return OdRxObjectImpl<OdDocument>::createObject(); }
  // This module's mapping of the four texts, in order: the document's title,
  // author, subject and creator.
  void setInformation(const OdString& title, const OdString& author, const OdString& subject,
                      const OdString& creator)
  {
    m_title = title;
    m_author = author;
    m_subject = subject;
    m_creator = creator;
  }
  void setHostServices(OdDbBaseHostAppServices* pServices) { m_pServices = pServices; }
  void addPage(const OdPagePtr& page)
  {
    if (!page.isNull())
      m_pages.push_back(page);
  }

  const OdString& title() const { return m_title; }
  const OdString& author() const { return m_author; }
  const OdString& subject() const { return m_subject; }
  const OdString& creator() const { return m_creator; }
  OdDbBaseHostAppServices* hostServices() const { return m_pServices; }
  const std::vector<OdPagePtr>& pages() const { return m_pages; }

private:
  OdString m_title, m_author, m_subject, m_creator;
  OdDbBaseHostAppServices* m_pServices = nullptr;
  std::vector<OdPagePtr> m_pages;
};
typedef OdSmartPtr<OdDocument> OdDocumentPtr;

class OdFile : public OdRxObject
{
public:
  enum Result : OdUInt32
  {
    kOk = 0,
    kNoDocument = 1,          // no document, or one without pages
    kInvalidPage = 2,         // a page without a valid size
    kLayoutNotDrawn = 3,      // a CAD reference without drawing or layout, or one that could not be drawn
    kSourceUnreadable = 4,    // an annotation's PRC file missing or not read back
    kWriterFailure = 5,       // the pages could not be painted
    kQpdfFailure = 6,         // the finishing step refused the painted file
    kCannotWrite = 7          // the file could not be written at its path
  };

  // Made only while the module "PdfPublish" is loaded; null otherwise.
  static OdSmartPtr<OdFile> createObject();

  // Writes the document beside path and renames it over path when complete.
  OdUInt32 exportPdf(const OdDocumentPtr& document, const OdString& path);
};
typedef OdSmartPtr<OdFile> OdFilePtr;

// The text of a result of exportPdf.
OdString odPdfPublishErrorText(OdUInt32 code);

} // namespace OdPdfPublish

// Enters the module's creator in the built-in module table under
// "PdfPublish", in place of the empty module standing there.
void odPdfPublishRegisterModule();

#endif
