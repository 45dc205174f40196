#include "kvnMaterialCommands.h"

#include "kvnMaterialStudioModule.h"

#include "IkvnApplication.h"

#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QPointer>

namespace
{
void needsGallery(OdEdCommandContext* pCmdCtx, const OdChar* command)
{
  if (pCmdCtx && pCmdCtx->userIO())
    pCmdCtx->userIO()->putString(OdString(command) + OD_T(" needs the material gallery, which is not available."));
}
} // namespace

void _materials_cmd::execute(OdEdCommandContext* pCmdCtx) { materialsCommand(pCmdCtx); }
void _applymaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 0); }
void _replacematerial_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 1); }
void _applymaterialtowhole_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 2); }
void _pickmaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { pickMaterialCommand(pCmdCtx); }
void _injectmaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { injectMaterialCommand(pCmdCtx); }
void _dependencies_cmd::execute(OdEdCommandContext* pCmdCtx) { dependenciesCommand(pCmdCtx); }

void materialsCommand(OdEdCommandContext*)
{
  kvnMaterialStudioModule* module = kvnMaterialStudioModule::instance();
  QDockWidget* dock = module ? module->galleryDockPanel() : nullptr;
  IkvnApplication* app = getApplication();
  if (!dock || !app)
    return;
  const QString key = QStringLiteral("materials_editor/gallery/visible");
  const bool visible = !app->settings().value(key, true).toBool();
  app->settings().setValue(key, visible);
  QPointer<QDockWidget> guarded(dock);
  QMetaObject::invokeMethod(
    QCoreApplication::instance(),
    [guarded, visible]() {
      if (guarded)
        guarded->setVisible(visible);
    },
    Qt::QueuedConnection);
}

void applyMaterialCommand(OdEdCommandContext* pCmdCtx, int mode)
{
  static const OdChar* const names[] = {OD_T("applymaterial"), OD_T("replacematerial"), OD_T("applymaterialtowhole")};
  needsGallery(pCmdCtx, names[mode >= 0 && mode <= 2 ? mode : 0]);
}

void pickMaterialCommand(OdEdCommandContext* pCmdCtx) { needsGallery(pCmdCtx, OD_T("pickmaterial")); }
void injectMaterialCommand(OdEdCommandContext* pCmdCtx) { needsGallery(pCmdCtx, OD_T("injectmaterial")); }
void dependenciesCommand(OdEdCommandContext* pCmdCtx) { needsGallery(pCmdCtx, OD_T("dependencies")); }
