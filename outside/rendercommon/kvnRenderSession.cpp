#include "kvnRenderSession.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnCallJournal.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdStaticRxObject.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QSaveFile>
#include <QThread>

// ---- session reactor ---------------------------------------------------------------------

class kvnRenderSession::Reactor : public OdDbDatabaseReactor
{
public:
  explicit Reactor(kvnRenderSession* pSession) : m_pSession(pSession) {}
  void objectAppended(const OdDbDatabase*, const OdDbObject*) override { m_pSession->onDrawingChanged(); }
  void objectModified(const OdDbDatabase*, const OdDbObject*) override { m_pSession->onDrawingChanged(); }
  void objectErased(const OdDbDatabase*, const OdDbObject*, bool) override { m_pSession->onDrawingChanged(); }
  void goodbye(const OdDbDatabase* pDb) override { m_pSession->onDrawingGone(pDb); }

private:
  kvnRenderSession* m_pSession;
};

namespace {

// A document view of a renderer's view kind: the drawing rendered at the
// widget's size, anew after each resize.
class kvnRenderViewWidget : public QLabel
{
public:
  kvnRenderViewWidget(OdDbDatabase* pDb, kvnRenderDevice::ViewMaker maker, const QString& rendererName)
    : m_pDb(pDb), m_renderer(std::move(maker))
  {
    setObjectName(QStringLiteral("kvnRenderView"));
    setAlignment(Qt::AlignCenter);
    setMinimumSize(64, 64);
    setWindowTitle(rendererName);
    m_timer.setSingleShot(true);
    m_timer.setInterval(50);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this]() { renderNow(); });
  }

protected:
  void resizeEvent(QResizeEvent* event) override
  {
    QLabel::resizeEvent(event);
    m_timer.start();
  }

private:
  void renderNow()
  {
    QImage image;
    QString error;
    if (m_renderer.render(m_pDb.get(), size(), kvnSceneCamera(), image, error))
      setPixmap(QPixmap::fromImage(image));
    else
      setText(error);
  }

  OdDbDatabasePtr m_pDb;
  kvnSceneRenderer m_renderer;
  QTimer m_timer;
};

QString handleText(const OdDbObjectId& id) { return id.isNull() ? QString() : id.getHandle().ascii().toQString(); }

} // namespace

// ---- session -----------------------------------------------------------------------------

kvnRenderSession::kvnRenderSession(const QString& module, const QString& rendererName,
                                   kvnRenderDevice::ViewMaker viewMaker, QObject* parent)
  : QObject(parent)
  , m_module(module)
  , m_rendererName(rendererName)
  , m_viewMaker(viewMaker)
  , m_renderer(viewMaker)
{
  m_pReactor.reset(new OdStaticRxObject<Reactor>(this));
  m_timer.setInterval(kPassIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, &kvnRenderSession::onTick);
}

kvnRenderSession::~kvnRenderSession()
{
  unregisterViewKind();
  detach();
  m_renderer.release();
  delete m_pWidget.data();
}

void kvnRenderSession::journal(const QString& call, const QJsonObject& args, const QJsonValue& result) const
{
  if (kvnCallJournal::isEnabled())
    kvnCallJournal::record(m_module, call, args, result);
}

void kvnRenderSession::report(const QString& text) const
{
  if (IkvnConsole* console = getConsole())
    console->putMessage(text);
  else
    qWarning("%s: %s", qUtf8Printable(m_module), qUtf8Printable(text));
}

void kvnRenderSession::suspend() { ++m_suspended; }

bool kvnRenderSession::resume()
{
  if (m_suspended == 0)
  {
    qWarning("%s: resumeSessionDbReactors without a matching suspend is ignored", qUtf8Printable(m_module));
    return false;
  }
  if (--m_suspended == 0 && m_changedWhileSuspended)
  {
    m_changedWhileSuspended = false;
    restart();
  }
  return true;
}

void kvnRenderSession::restart()
{
  m_pass = 0;
  m_clock.start();
  if (QCoreApplication::instance() && QThread::currentThread() == thread())
    m_timer.start();
}

bool kvnRenderSession::isComplete() const { return progress() >= kPasses; }

int kvnRenderSession::progress() const
{
  if (m_pass >= kPasses || !m_clock.isValid())
    return kPasses;
  // Without an event loop the passes are counted by the time gone by.
  const qint64 elapsed = m_clock.elapsed();
  if (elapsed >= kCompleteAfterMs)
    return kPasses;
  return m_pass;
}

void kvnRenderSession::onTick()
{
  if (m_pass < kPasses)
    ++m_pass;
  if (m_pass >= kPasses)
  {
    m_timer.stop();
    emit frameCompleted();
  }
}

OdDbDatabase* kvnRenderSession::currentDrawing(kvnSceneCamera* camera) const
{
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = views->activeView())
      if (OdDbDatabase* pDb = view->database())
      {
        if (camera)
          *camera = kvnSceneCamera::fromView(view->graphicsView());
        return pDb;
      }
  if (IkvnConsole* console = getConsole())
    if (OdRxObject* pCurrent = console->currentDatabase())
      return OdDbDatabase::cast(pCurrent).get();
  return nullptr;
}

bool kvnRenderSession::renderCurrent(const QSize& size, const QJsonObject& settings, QImage& image, QString& error)
{
  kvnSceneCamera camera;
  OdDbDatabase* pDb = currentDrawing(&camera);
  if (pDb)
  {
    if (!m_renderer.render(pDb, size, camera, image, error))
      return false;
    attachTo(pDb);
  }
  else
  {
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kvnSceneRenderer::kMaxSide ||
        size.height() > kvnSceneRenderer::kMaxSide)
    {
      error = tr("The image size %1 x %2 is not between 1 and %3 pixels a side.")
                .arg(size.width())
                .arg(size.height())
                .arg(kvnSceneRenderer::kMaxSide);
      return false;
    }
    image = settingsPicture(size, settings);
  }
  m_lastImage = image;
  showImage();
  return true;
}

QImage kvnRenderSession::settingsPicture(const QSize& size, const QJsonObject& settings) const
{
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 0, size.height());
  gradient.setColorAt(0.0, QColor(70, 110, 160));
  gradient.setColorAt(1.0, QColor(225, 230, 235));
  painter.fillRect(image.rect(), gradient);
  QFont font = painter.font();
  font.setPixelSize(qBound(8, size.height() / 40, 32));
  painter.setFont(font);
  painter.setPen(Qt::black);
  QStringList lines;
  lines << tr("%1: no drawing to render").arg(m_rendererName)
        << tr("%1 x %2 pixels").arg(size.width()).arg(size.height());
  for (auto it = settings.begin(); it != settings.end(); ++it)
  {
    const QJsonValue value = it.value();
    QString text;
    if (value.isObject())
      text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
      text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
      text = value.toVariant().toString();
    lines << QStringLiteral("%1 = %2").arg(it.key(), text);
  }
  painter.drawText(image.rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   lines.join(QLatin1Char('\n')));
  return image;
}

bool kvnRenderSession::saveImage(const QImage& image, const QString& path, int quality, QString& error)
{
  if (image.isNull())
  {
    error = tr("There is no image to save.");
    return false;
  }
  if (path.isEmpty())
  {
    error = tr("No file name was given for the image.");
    return false;
  }
  const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
  if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
  {
    error = tr("\"%1\": images of the type \"%2\" cannot be written.").arg(path, QString::fromLatin1(format));
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
  {
    error = tr("\"%1\" cannot be written: %2").arg(path, file.errorString());
    return false;
  }
  if (!image.save(&file, format.constData(), qBound(-1, quality, 100)))
  {
    file.cancelWriting();
    error = tr("\"%1\": the image could not be written.").arg(path);
    return false;
  }
  if (!file.commit())
  {
    error = tr("\"%1\" cannot be written: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

QJsonObject kvnRenderSession::sunValues(const QJsonObject& settings, const QStringList& keys, QStringList& problems)
{
  QJsonObject values;
  for (const QString& key : keys)
  {
    if (!settings.contains(key))
      continue;
    const QJsonValue value = settings.value(key);
    const bool isDate = key.endsWith(QLatin1String("DateTime"));
    if (value.isDouble())
      values.insert(key, value);
    else if (isDate && value.isString() && QDateTime::fromString(value.toString(), Qt::ISODate).isValid())
      values.insert(key, double(QDateTime::fromString(value.toString(), Qt::ISODate).toSecsSinceEpoch()));
    else
      problems << key;
  }
  return values;
}

QWidget* kvnRenderSession::widget()
{
  if (!m_pWidget && qobject_cast<QApplication*>(QCoreApplication::instance()))
  {
    m_pWidget = new QLabel;
    m_pWidget->setObjectName(QStringLiteral("kvnRenderWidget"));
    m_pWidget->setAlignment(Qt::AlignCenter);
    m_pWidget->setWindowTitle(m_rendererName);
    showImage();
  }
  return m_pWidget.data();
}

bool kvnRenderSession::isWidgetVisible() const { return m_pWidget && m_pWidget->isVisible(); }

void kvnRenderSession::showImage()
{
  if (!m_pWidget)
    return;
  if (m_lastImage.isNull())
    m_pWidget->setText(tr("%1: nothing rendered yet").arg(m_rendererName));
  else
    m_pWidget->setPixmap(QPixmap::fromImage(m_lastImage));
}

bool kvnRenderSession::pickAt(const QPoint& device, OdGePoint3d& world, QString& entityReference,
                              QString& materialReference) const
{
  OdDbObjectId entity;
  if (!m_renderer.pick(device, entity, world))
    return false;
  entityReference = handleText(entity);
  materialReference.clear();
  try
  {
    OdDbEntityPtr pEntity = OdDbEntity::cast(entity.openObject());
    if (!pEntity.isNull())
      materialReference = handleText(pEntity->materialId());
  }
  catch (const OdError&)
  {
  }
  return !entityReference.isEmpty();
}

void kvnRenderSession::registerViewKind(const QString& title)
{
  IkvnViewSystem* views = getViewSystem();
  if (!views || m_viewKindRegistered)
    return;
  kvnRenderDevice::ViewMaker maker = m_viewMaker;
  const QString name = m_rendererName;
  views->registerViewKind(m_rendererName, title, [maker, name](OdDbDatabase* pDb) -> QWidget* {
    return new kvnRenderViewWidget(pDb, maker, name);
  });
  m_viewKindRegistered = true;
}

void kvnRenderSession::unregisterViewKind()
{
  if (!m_viewKindRegistered)
    return;
  m_viewKindRegistered = false;
  if (IkvnViewSystem* views = getViewSystem())
    views->unregisterViewKind(m_rendererName);
}

void kvnRenderSession::attachTo(OdDbDatabase* pDb)
{
  if (pDb == m_pWatched)
    return;
  detach();
  // The kept graphics are of the drawing the reactor watches, or of none.
  if (m_renderer.database() != pDb)
    m_renderer.release();
  m_pWatched = pDb;
  if (pDb)
    pDb->addReactor(m_pReactor.get());
}

void kvnRenderSession::detach()
{
  if (m_pWatched)
    m_pWatched->removeReactor(m_pReactor.get());
  m_pWatched = nullptr;
}

void kvnRenderSession::onDrawingChanged()
{
  if (m_suspended > 0)
    m_changedWhileSuspended = true;
  else
    restart();
}

void kvnRenderSession::onDrawingGone(const OdDbDatabase* pDb)
{
  if (pDb != m_pWatched)
    return;
  m_pWatched = nullptr;
  if (m_renderer.database() == pDb)
    m_renderer.release();
}
