#ifndef ODQ_TEXT_STYLE_MANAGER_H
#define ODQ_TEXT_STYLE_MANAGER_H

// The "Text Styles" dialog: the drawing's styles as a list, a rendered
// sample of the selected one, its font, size and modifier fields, and the
// buttons that add, rename and remove styles, all acting on the drawing at
// once; "Set Current Style" makes the selected style current.
//
// The selection is the process's: the style named as selected last when
// the drawing has one, else the drawing's current style. New styles take
// the first free "NewStyle", "NewStyle1", ...; renames and removals are
// checked first and a refusal says why in a box.
#include "ConfigurablePropBase.h"

#include "OdDbObjectId.h"

#include <QString>
#include <QWidget>

class OdDbDatabase;

struct TextStyleSelection
{
  OdDbObjectId selectedTextStyleId;
  OdString selectedTextStyleName;
  QString openTextStyleDialogId;
};
TextStyleSelection& textStyleSelection();

bool getTextStylePageValues(OdPropContext& root);
bool setTextStylePageValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
bool getTextStylePagePossibleValues(const OdString& path, OdStringArray& values, OdStringArray& extra);
ConfigurablePropBasePtr createTextStylePage();
void renameSelectedTextStyle();

// Why the style may not take the name: empty when it may, "-" for its own name.
QString textStyleRenameRefusal(OdDbDatabase* pDb, const OdDbObjectId& styleId, const QString& name);
// Why the style may not be removed: empty when it may.
QString textStyleRemovalRefusal(OdDbDatabase* pDb, const OdDbObjectId& styleId);
// "NewStyle", then "NewStyle1", "NewStyle2", ...: the first name no style has.
QString freeTextStyleName(OdDbDatabase* pDb);

class TextStyleWidget : public QWidget
{
public:
  using QWidget::QWidget;
  ~TextStyleWidget() override;

  ConfigurablePropBasePtr pageSource;
  QString dialogId;
};

TextStyleWidget* createTextStyleWidget();
void showTextStyleDialog();

#endif
