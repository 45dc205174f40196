#ifndef IKVN_APPLICATION_H
#define IKVN_APPLICATION_H

// The application interface: the sum of the services the application
// provides (each its own header, registered under its own id, found with
// kvnFindService<T>()) and the service registry. Code outside app/ includes
// the header of the service it uses; this one is for the application objects
// (app/ and the tests' application). The operations that a plain application
// (a test double, the converter) may not implement answer neutrally (no flag
// set, no folder, no window, no host services), so callers test the answers
// they depend on.
#include "OdSharedPtr.h"
#include "OdDb.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbEntity.h"
#include "OdDbObject.h"
#include "OdDbBaseModule.h"
#include "OdDbSelectionFilter.h"
#include "OdDbSelectionSet.h"
#include "OdGsView.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeLinearEnt3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "kvnBlockPick.h"
#include "kvnBlockWalk.h"
#include "kvnConversions.h"
#include "kvnFileNames.h"
#include "kvnPathVariables.h"
#include "kvnServices.h"
#include "IkvnAppSettings.h"
#include "IkvnBlocks.h"
#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnDrawingMaterials.h"
#include "IkvnDrawingUnits.h"
#include "IkvnEventLoop.h"
#include "IkvnGraphics.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnPicking.h"
#include "IkvnPlotStyles.h"
#include "IkvnSharedState.h"
#include "IkvnTerrainPoints.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QList>
#include <QMap>
#include <QDialog>
#include <QMessageBox>
#include <QRect>
#include <QUuid>
#include <QRecursiveMutex>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <thread>

class OdDbBlockReference;
class OdGiTextStyle;
class OdDbHostAppServices;
class QDockWidget;
class QMainWindow;
class QMenu;
class kvnCustomization;
class QWidget;

#define KVN_IAPPLICATION_IID "kvn.IApplication"

class IkvnApplication : public IkvnServices,
                        public IkvnAppSettings,
                        public IkvnBlocks,
                        public IkvnDocuments,
                        public IkvnDrawingIdentity,
                        public IkvnDrawingMaterials,
                        public IkvnDrawingUnits,
                        public IkvnEventLoop,
                        public IkvnGraphics,
                        public IkvnMainWindow,
                        public IkvnMessages,
                        public IkvnPicking,
                        public IkvnPlotStyles,
                        public IkvnSharedState,
                        public IkvnTerrainPoints
{
public:
  virtual ~IkvnApplication() = default;

  static constexpr const char* serviceId() { return KVN_IAPPLICATION_IID; }

  // The running application as this interface; null when there is none or it
  // does not implement it (a plain Qt application).
  static IkvnApplication* instance();

  // The registration of the application as every service it provides.
  static QString serviceRegistration()
  {
    return QStringLiteral(KVN_IAPPLICATION_IID "|" KVN_APPSETTINGS_IID "|" KVN_BLOCKS_IID "|"
                          KVN_DOCUMENTS_IID "|" KVN_DRAWINGIDENTITY_IID "|" KVN_DRAWINGMATERIALS_IID "|"
                          KVN_DRAWINGUNITS_IID "|" KVN_EVENTLOOP_IID "|" KVN_GRAPHICS_IID "|" KVN_MAINWINDOW_IID "|"
                          KVN_MESSAGES_IID "|" KVN_PICKING_IID "|" KVN_PLOTSTYLES_IID "|" KVN_SHAREDSTATE_IID "|"
                          KVN_TERRAINPOINTS_IID);
  }
};

Q_DECLARE_INTERFACE(IkvnApplication, KVN_IAPPLICATION_IID)

inline IkvnApplication* IkvnApplication::instance() { return kvnApplicationAs<IkvnApplication>(); }

inline IkvnApplication* getApplication() { return IkvnApplication::instance(); }

#endif
