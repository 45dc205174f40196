#include "kvnDependenciesCommand.h"

#include "kvnMaterialCommands.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdFileDependencyManager.h"
#include "OdPropContext.h"
#include "OdPropServices.h"

#include <QCoreApplication>
#include <QWidget>

namespace
{
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("kvnDependencies", text)); }

struct Column
{
  const char* header;
  const OdChar* label;
  const OdChar* entry;
  const OdChar* type;
};

const Column kColumns[] = {
  {QT_TRANSLATE_NOOP("kvnDependencies", "Index"), OD_T("entryIndexLabel"), OD_T("entryIndex"), OD_T("int")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "Feature"), OD_T("entryFeatureLabel"), OD_T("entryFeature"), OD_T("string")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "File Name"), OD_T("entryFileNameLabel"), OD_T("entryFileName"),
   OD_T("string")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "Found Path"), OD_T("entryFoundPathLabel"), OD_T("entryFoundPath"),
   OD_T("string")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "Full File Name"), OD_T("entryFullFileNameLabel"),
   OD_T("entryFullFileName"), OD_T("string")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "Version Guid"), OD_T("entryVersionGuidLabel"), OD_T("entryVersionGuid"),
   OD_T("string")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "Time Stamp"), OD_T("entryTimeStampLabel"), OD_T("entryTimeStamp"),
   OD_T("int")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "File Size"), OD_T("entryFileSizeLabel"), OD_T("entryFileSize"), OD_T("int")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "Affects Graphics"), OD_T("entryAffectsGraphicsLabel"),
   OD_T("entryAffectsGraphics"), OD_T("bool")},
  {QT_TRANSLATE_NOOP("kvnDependencies", "Reference Count"), OD_T("entryReferenceCountLabel"),
   OD_T("entryReferenceCount"), OD_T("int")},
};

// The values of one entry in column order.
OdVariant columnValue(const OdFileDependencyInfo& info, int column)
{
  switch (column)
  {
  case 0: return OdVariant(OdInt32(info.m_nIndex));
  case 1: return OdVariant(info.m_Feature);
  case 2: return OdVariant(info.m_FileName);
  case 3: return OdVariant(info.m_FoundPath);
  case 4: return OdVariant(info.m_FullFileName);
  case 5: return OdVariant(info.m_VersionGuid);
  case 6: return OdVariant(info.m_nTimeStamp);
  case 7: return OdVariant(info.m_nFileSize);
  case 8: return OdVariant(info.m_bAffectsGraphics);
  default: return OdVariant(OdInt32(info.m_nReferenceCount));
  }
}

void writeRow(OdPropContext& dependencies, const OdFileDependencyInfo& info, int n)
{
  OdString name;
  name.format(OD_T("row_%d"), n);
  OdPropContext row = dependencies.addChild(name);
  row.attr(OD_T("Type"), OD_T("category"));
  row.setExpandable(false).setVisibleName(OdString()).setLayout(1);
  for (int c = 0; c < 10; ++c)
  {
    const Column& column = kColumns[c];
    OdPropContext value = row.addProperty(
      column.entry, OdPropContext::valueToString(row.source(), columnValue(info, c), column.type), column.type);
    value.setEnabled(false).setVisibleName(OdString()).setFixedWidth(true);
  }
}
} // namespace

void createDependencyPropSource(ConfigurablePropBasePtr& result, const OdString& pageName,
                                ConfigurablePropBase::Values values, ConfigurablePropBase::PossibleValues possibleValues,
                                ConfigurablePropBase::SetValue setValue, const OdString& secondText)
{
  result = ConfigurablePropBase::create(pageName, std::move(values), std::move(setValue), std::move(possibleValues),
                                        secondText);
  result->setPageSize(100);
}

bool writeDependencyProperties(OdFileDependencyManager& manager, OdPropContext& root)
{
  try
  {
    OdPropContext dependencies = root.addCategory(OD_T("Dependencies"));
    dependencies.setExpandable(false).attr(OD_T("Hidden"), OD_T("false"));
    {
      OdPropContext header = dependencies.addCategory(OD_T("header"));
      header.setLayout(1).setExpandable(false).setVisibleName(OdString());
      for (const Column& column : kColumns)
      {
        const OdString text = tr(column.header);
        header.addProperty(column.label, text, OD_T("label")).setEnabled(false).setVisibleName(text).setFixedWidth(true);
      }
    }
    manager.iteratorInitialize(OdString(), false, false, true);
    int n = 0;
    for (OdUInt32 index = manager.iteratorNext(); index != 0; index = manager.iteratorNext())
    {
      OdFileDependencyInfo info;
      if (manager.getEntry(index, info, false) != eOk)
        continue;
      try
      {
        writeRow(dependencies, info, n);
      }
      catch (const OdError&)
      {
        // The row stays as far as it came; the listing goes on.
      }
      ++n;
    }
  }
  catch (const OdError&)
  {
  }
  return true;
}

void dependenciesCommand(OdEdCommandContext* pCmdCtx)
{
  OdPropServices* services = getPropServices();
  OdRxObjectPtr base;
  if (pCmdCtx)
    base = pCmdCtx->baseDatabase();
  OdDbDatabasePtr pDb = base;  // an object of another class throws
  if (pDb.isNull())
    throw OdError(OD_T("No Database"));
  if (!services)
    throw OdError(OD_T("Properties service unavailable"));
  OdFileDependencyManagerPtr manager = pDb->fileDependencyManager();
  if (manager.isNull())
    throw OdError(OD_T("Unable to retrieve a file dependencies manager for this database"));

  OdFileDependencyManager* deps = manager.get();
  ConfigurablePropBasePtr source;
  createDependencyPropSource(
    source, tr("Database Dependencies"), [deps](OdPropContext& root) { return writeDependencyProperties(*deps, root); },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; },
    [](const OdString&, const OdString&, OdPropSource::Action_t&) { return false; }, OdString());

  OdString id;
  services->createDialog(id, tr("Database Dependencies"), nullptr, nullptr);
  services->addSourceToDialog(id, source.get(), OdString(), OD_T("Properties"), OD_T("no_stretch=true"), L':');
  services->setDialogButtons(id, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  if (QWidget* widget = services->dialogWidget(id))
  {
    widget->setMinimumWidth(600);
    widget->setMinimumHeight(600);
  }
  services->execDialog(id);
  services->closeDialog(id);
}
