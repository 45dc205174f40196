/*
 * Shows one provider object in a property dialog and points it at either a material file or a
 * drawing object. Both setters load the provider, refresh the dialog and only then emit
 * materialChanged, so listeners find the new state. An edit comes back through the provider's
 * callback as paramChanged.
 */
#include "kvnMaterialsEditorWidget.h"

#include "kvnConversions.h"
#include "OdDbMaterial.h"
#include "OdPropServices.h"

#include <QFileInfo>
#include <QVBoxLayout>

MaterialsEditorWidget::MaterialsEditorWidget(QWidget* parent) : QWidget(parent)
{
  provider = OdRxObjectImpl<MaterialEditorPropertiesProvider>::createObject();
  auto* layout = new QVBoxLayout(this);
  if (OdPropServices* services = getPropServices())
  {
    services->createDialog(dialogId, OdString::fromQString(tr("Materials Editor")), layout, nullptr);
    services->addSourceToDialog(dialogId, provider.get(), OdString(), OD_T("Properties"), OD_T("scrollable=true"),
                                L':');
  }
  // The callback captures this widget, which is why the destructor clears it: a provider still
  // referenced elsewhere would otherwise call into a destroyed widget.
  provider->onPropertyChanged = [this](const OdString& path, const OdString&, OdPropSource::Action_t&) {
    emit paramChanged(kvnToQString(path));
    return true;
  };
}

MaterialsEditorWidget::~MaterialsEditorWidget()
{
  // The dialog uses the provider as its source, so it is closed before the provider is let go.
  if (OdPropServices* services = getPropServices())
    services->closeDialog(dialogId);
  provider->onPropertyChanged = nullptr;
  provider.release();
}

void MaterialsEditorWidget::refreshPage()
{
  if (OdPropServices* services = getPropServices())
    services->refreshSources(dialogId, provider.get(), true);
}

void MaterialsEditorWidget::setMaterialPath(const QString& path)
{
  materialPath = path;
  materialId = OdDbObjectId();
  provider->setObjectStub(nullptr);
  provider->setDatabase(nullptr);
  provider->setMaterialFile(path);
  refreshPage();
  emit materialChanged();
}

void MaterialsEditorWidget::setMaterialId(OdDbObjectId id)
{
  materialPath.clear();
  materialId = id;
  provider->setDatabase(id.database());
  provider->setObjectStub(id);
  refreshPage();
  emit materialChanged();
}

kvnOdAdvancedMaterialWrapper MaterialsEditorWidget::currentMaterial() const
{
  // The drawing object goes first; the path counts only while its file exists.
  if (materialId.database() && materialId.isValid())
  {
    OdDbMaterialPtr material = materialId.safeOpenObject();  // another class throws
    return kvnOdAdvancedMaterialWrapper(material);
  }
  if (!materialPath.isEmpty() && QFileInfo(materialPath).isFile())
    return kvnOdAdvancedMaterialWrapper(materialPath);
  return kvnOdAdvancedMaterialWrapper(QString());
}
