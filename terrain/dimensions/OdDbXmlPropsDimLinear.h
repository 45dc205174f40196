#ifndef OD_DB_XML_PROPS_DIM_LINEAR_H
#define OD_DB_XML_PROPS_DIM_LINEAR_H

// The palette's rows of linear dimensions: text and arrow settings written
// as the dimension's own overrides, and the mode that switches a dimension
// between aligned and rotated in place. The aligned dimension's keys begin
// "DIMAL", the rotated dimension's "DIMRT"; the linear dimension command's
// panel shows the same rows under "DIMAL".
#include "OdPropBase.h"
#include "OdPropSource.h"

#include "OdCmColor.h"
#include "OdDbObjectId.h"

#include <QFont>
#include <QString>

#include <functional>

class OdDbDatabase;
class OdDbDimension;
class OdPropContext;
struct SFontStyleDataReference;

// What the rows show and edit: the options of the command's panel, or the
// values of one dimension.
struct kvnDimLinearOptions
{
  int mode = 0;  // 0 aligned, 1 horizontal, 2 vertical
  QString suffix;
  QString prefix;
  int precision = 3;
  int tickType = 0;
  double arrowSize = 0.4;
  bool textAligned = true;
  int textVertPos = 0;
  QString fontName = QStringLiteral("Arial");
  OdDbObjectId textStyle;
  OdCmColor color;
  double fontSize = 0.3;

  // A dimension's own values (mode from its kind and rotation).
  static kvnDimLinearOptions of(const OdDbDimension* pDim, const SFontStyleDataReference& fonts);
};

// A rotated dimension's vertical rotation.
constexpr double kvnDimQuarterTurn = 1.5707963267948966;
// A length typed in the source's drawing units; false for text that is none.
bool kvnReadDimLength(const OdPropBase& source, const OdString& text, double& value);

// The rows under the root, keys with the prefix ("DIMAL" or "DIMRT");
// lengths written by the source's units formatter.
void kvnWriteDimLinearRows(OdPropContext& root, const OdPropBase& source, const QString& prefix,
                           const kvnDimLinearOptions& options, OdDbDatabase* pDb);
// An edited row's value (name as kvnDimLinearKeyName gives it) read into the
// options: 1 taken, 0 a text that is no value of the row (nothing changes),
// -1 no row whose value is read (the font dialog is the caller's own).
int kvnReadDimLinearValue(const QString& name, const OdString& value, const OdPropBase& source, OdDbDatabase* pDb,
                          const SFontStyleDataReference& fonts, kvnDimLinearOptions& options);
// The row's option written into the dimension as its override; every row's
// with an empty name. A text style the options lack is left as it is; the
// mode is the caller's (it may change the dimension's kind).
void kvnWriteDimLinearOption(OdDbDimension* pDim, const QString& name, const kvnDimLinearOptions& options);
// The choices of a combo row; false for another key.
bool kvnDimLinearPossibleValues(const QString& prefix, const OdString& key, OdDbDatabase* pDb,
                                const SFontStyleDataReference& fonts, OdStringArray& values);
// The key's name without the prefix ("Mode", "FontCat/TextStyleCat/FontSize"...); empty for another key.
QString kvnDimLinearKeyName(const QString& prefix, const OdString& key);

// The font dialog of the rows: true with the chosen font. Without a display
// it is cancelled; tests put their own chooser here.
std::function<bool(QFont&)>& kvnDimensionFontChooser();
// The text style of a font chosen in the dialog: its name is the family with
// "_Bold" and "_Italic" as the font has them. A new style is made when the
// drawing has none of that name (true, with its id in id and in the table);
// else id is the existing style's.
bool kvnAddTextStyleForFont(OdDbDatabase* pDb, const QFont& font, QString& styleName, OdDbObjectId& id,
                            SFontStyleDataReference& fonts);

// The rows of one dimension of the class, under the keys of the prefix; a
// rotated source switches its dimension to aligned by the mode, an aligned
// one to rotated. Made for the aligned and the rotated dimension.
template <class Dim>
class kvnDimLinearSourceOf : public OdPropBase
{
public:
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;

protected:
  kvnDimLinearSourceOf(const char* prefix, bool rotated) : m_prefix(QString::fromLatin1(prefix)), m_rotated(rotated) {}

private:
  QString m_prefix;
  bool m_rotated;
};

class OdDbAlignedDimension;
class OdDbRotatedDimension;

// The aligned dimension's source: no page of its own.
class OdDbXmlPropsDimAligned : public kvnDimLinearSourceOf<OdDbAlignedDimension>
{
public:
  OdDbXmlPropsDimAligned() : kvnDimLinearSourceOf("DIMAL", false) {}
};

// The rotated dimension's source, on the page "Rotated Dimension" sorted first.
class OdDbXmlPropsDimRotated : public kvnDimLinearSourceOf<OdDbRotatedDimension>, public IPropBasePageInfo
{
public:
  OdDbXmlPropsDimRotated();
  const OdString& getDisplayName() const override { return m_pageName; }
  int getPageIndex() const override { return 0; }

private:
  OdString m_pageName;
};

void initAlignedDimensionPropertiesProvider();
void uninitAlignedDimensionPropertiesProvider();
void initRotatedDimensionPropertiesProvider();
void uninitRotatedDimensionPropertiesProvider();

#endif
