/*
 * Keeps one boolean option in step between the application settings and a property list. The
 * constructor reads it from QSettings and the destructor writes it back; in between,
 * getPropertyValues publishes it under a prefixed path and setPropertyValue takes edits sent to
 * that path. Both directions share panelPrefix(), which has to stay the same on both sides for an
 * edit to reach the option.
 */
#include "kvnDimensionSumupPanel.h"

#include "kvnEditOptionsGroup.h"
#include "kvnDraftToolsParsers.h"
#include "kvnOptionKeys.h"

#include "OdPropContext.h"

#include <QCoreApplication>
#include <QSettings>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

const QString kUnifyKey = QStringLiteral("m_doUnify");

const OdString& panelPrefix()
{
  static const OdString prefix = utils::prop::makeDialogIdPrefix(OD_T("SumupMagicPanel_202205031050"));
  return prefix;
}

} // namespace

SumupMagicPanel::SumupMagicPanel(OdDbDatabase* pDb) : ConfigurableMagicPanel(pDb)
{
  if (QSettings* settings = applicationSettings())
    loadSettings(*settings);
}

SumupMagicPanel::~SumupMagicPanel()
{
  if (QSettings* settings = applicationSettings())
    saveSettings(*settings);
}

OdString SumupMagicPanel::propertyName(const char* key)
{
  return utils::prop::makeLowercaseKey(panelPrefix(), OdString(key));
}

void SumupMagicPanel::loadSettings(QSettings& settings)
{
  const QVariant value = settings.value(kUnifyKey, false);
  // A settings store that keeps plain text, such as an INI file, hands back a string, which then
  // goes through parseBoolValue.
  if (value.type() == QVariant::Bool)
    m_doUnify = value.toBool();
  else
    m_doUnify = parseBoolValue(OdString::fromQString(value.toString())).value_or(false);
}

void SumupMagicPanel::saveSettings(QSettings& settings) const { settings.setValue(kUnifyKey, m_doUnify); }

bool SumupMagicPanel::getPropertyValues(OdPropContext& root) const
{
  root.addProperty(propertyName("do_unify"), m_doUnify ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(OdString::fromQString(QCoreApplication::translate("QObject", "Unify")));
  return true;
}

bool SumupMagicPanel::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  const OdString key = utils::prop::parsePropertyKey(panelPrefix(), path).key;
  // iCompare gives 0 on a match, so a non-zero result means the path names another property.
  if (key.isEmpty() || key.iCompare(OD_T("do_unify")))
    return false;
  const std::optional<bool> on = parseBoolValue(value);
  // Text that is not a bool leaves both m_doUnify and action untouched.
  if (!on)
    return false;
  m_doUnify = *on;
  action = OdPropSource::Action_t(12);
  return true;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
