#include "kvnTextPropHelpers.h"

#include "IkvnConsole.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdResBuf.h"
#include "OdUnitsFormatter.h"

#include <QObject>

namespace {

const OdChar* const kAnnoPOApp = OD_T("AcadAnnoPO");

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdString horizontalWord(int mode)
{
  switch (mode)
  {
  case 1: return tr("Center");
  case 2: return tr("Right");
  case 4: return tr("Middle");
  default: return tr("Left");
  }
}

OdString verticalWord(int mode)
{
  switch (mode)
  {
  case 1: return tr("Bottom");
  case 2: return tr("Middle");
  case 3: return tr("Top");
  default: return tr("Base");
  }
}

} // namespace

namespace kvn {
namespace db {
namespace props {

OdString textAlignmentName(int horizontalMode, int verticalMode)
{
  if (horizontalMode == 5)
    return tr("Horiz. Fit");
  if (horizontalMode == 3)
    return tr("Auto Scaled");
  return verticalWord(verticalMode) + OD_T(" ") + horizontalWord(horizontalMode);
}

bool textAlignmentFromName(const OdString& name, int& horizontalMode, int& verticalMode)
{
  for (int h = 0; h <= 5; ++h)
    for (int v = 0; v <= 3; ++v)
      if (textAlignmentName(h, v) == name)
      {
        horizontalMode = h;
        verticalMode = h == 3 || h == 5 ? 0 : v;
        return true;
      }
  return false;
}

OdString mtextDirectionName(int direction)
{
  switch (direction)
  {
  case 1: return tr("Left to Right");
  case 2: return tr("Right to Left");
  case 3: return tr("Top to Bottom");
  case 4: return tr("Bottom to Top");
  case 5: return tr("By Style");
  default: return OdString();
  }
}

unsigned int mtextDirectionFromName(const OdString& name)
{
  for (int direction = 1; direction <= 4; ++direction)
    if (mtextDirectionName(direction) == name)
      return unsigned(direction);
  return 5;
}

OdDbTextStyleTableRecordPtr textStyleRecord(const OdDbObjectId& styleId)
{
  // A text made without the drawing's defaults may have no style.
  if (styleId.isNull())
    return OdDbTextStyleTableRecordPtr();
  OdDbObjectPtr object = styleId.safeOpenObject();
  if (!object->isKindOf(OdDbTextStyleTableRecord::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbTextStyleTableRecord::desc());
  return OdDbTextStyleTableRecordPtr(static_cast<OdDbTextStyleTableRecord*>(object.get()));
}

bool isAnnotative(const OdDbObject* object)
{
  OdDbAnnotativeObjectPEPtr pe = OdDbAnnotativeObjectPE::cast(object);
  return !pe.isNull() && pe->annotative(object);
}

bool refuseEdit(const QString& text)
{
  qWarning("%s", qPrintable(text));
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    console->putMessage(text);
  return false;
}

bool readMatchOrientationFlag(const OdDbEntity* text)
{
  if (!text)
    return false;
  OdResBufPtr data = text->xData(kAnnoPOApp);
  if (data.isNull())
    return false;
  OdResBufPtr flag = data->next();
  return !flag.isNull() && flag->restype() == 1070 && flag->getInt16() != 0;
}

void writeMatchOrientationFlag(OdDbEntity* text, bool matches)
{
  text->database()->newRegApp(kAnnoPOApp);
  OdResBufPtr data = OdResBuf::newRb(OdResBuf::kDxfRegAppName, OdString(kAnnoPOApp));
  data->setNext(OdResBuf::newRb(1070, OdInt16(matches ? 1 : 0)));
  text->setXData(data);
}

double unformatPageAngle(const OdPropBase& source, const OdString& value)
{
  if (OdUnitsFormatter* formatter = source.formatter())
    return formatter->unformatAngle(value);
  return OdUnitsFormatter::unformatA(value);
}

void addAnnotativeRows(OdPropContext& page, const OdDbEntity* text)
{
  const bool annotative = isAnnotative(text);
  auto boolText = [](bool b) { return b ? OdString(OD_T("true")) : OdString(OD_T("false")); };
  page.addProperty(OD_T("TextAnnotative"), boolText(annotative), OD_T("bool"))
    .setVisibleName(tr("Annotative"))
    .setAlignment(Qt::AlignLeft);
  page.addProperty(OD_T("TextAnnotativeMatchOrient"), boolText(annotative && readMatchOrientationFlag(text)),
                   OD_T("bool"))
    .setVisibleName(tr("Match Layout Orientation"))
    .setEnabled(annotative)
    .setAlignment(Qt::AlignLeft);
}

SharedTextEdit applyAnnotationEdit(OdDbEntity* text, const QString& path, const OdString& value)
{
  const bool isTrue = value == OD_T("true");
  if (path.endsWith(QLatin1String("TextAnnotativeMatchOrient")))
  {
    if (!text->isWriteEnabled())
      text->upgradeOpen();
    writeMatchOrientationFlag(text, isTrue);
    return SharedTextEdit::kEdited;
  }
  if (path.endsWith(QLatin1String("TextAnnotative")))
  {
    OdDbAnnotativeObjectPEPtr pe = OdDbAnnotativeObjectPE::cast(text);
    if (pe.isNull())
      return SharedTextEdit::kUnchanged;
    if (!text->isWriteEnabled())
      text->upgradeOpen();
    pe->setAnnotative(text, isTrue);
    return SharedTextEdit::kEdited;
  }
  return SharedTextEdit::kNotShared;
}

} // namespace props
} // namespace db
} // namespace kvn
