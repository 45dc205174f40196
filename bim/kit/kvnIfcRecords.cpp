#include "kvnIfcRecords.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <mutex>
#include <unordered_map>

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

namespace {

QString translated(const char* text)
{
  return *text ? QCoreApplication::translate("QObject", text) : QString();
}

// The entries of each table as first built, keyed by the table. The texts are
// those of the translators of that moment, so a language change (an installed
// or removed translator) drops them all.
class Prototypes : public QObject
{
public:
  static Prototypes& instance()
  {
    // A filter that goes away stops being called: the application keeps its filters by guarded pointer.
    static Prototypes prototypes;
    return prototypes;
  }

  std::shared_ptr<const DwgSerializableProps::PropMap> find(const PsetRow* rows, unsigned& generation)
  {
    std::lock_guard<std::mutex> lock(mutex);
    watchApplication();
    generation = current;
    const auto found = maps.find(rows);
    return found == maps.end() ? nullptr : found->second;
  }

  void keep(const PsetRow* rows, unsigned generation, std::shared_ptr<const DwgSerializableProps::PropMap> map)
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (generation == current)
      maps.emplace(rows, std::move(map));
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::LanguageChange)
      drop();
    return QObject::eventFilter(watched, event);
  }

private:
  // Each new application object is watched from its start; translators exist
  // only while one does.
  void watchApplication()
  {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == watched.data())
      return;
    maps.clear();
    ++current;
    watched = app;
    if (app)
    {
      if (thread() != app->thread())
        moveToThread(app->thread());
      app->installEventFilter(this);
    }
  }

  void drop()
  {
    std::lock_guard<std::mutex> lock(mutex);
    maps.clear();
    ++current;
  }

  std::mutex mutex;
  std::unordered_map<const PsetRow*, std::shared_ptr<const DwgSerializableProps::PropMap>> maps;
  QPointer<QCoreApplication> watched;
  unsigned current = 0;
};

} // namespace

void fillPSet(DwgSerializableProps& set, const PsetRow* rows, int count)
{
  Prototypes& prototypes = Prototypes::instance();
  unsigned generation = 0;
  if (std::shared_ptr<const DwgSerializableProps::PropMap> map = prototypes.find(rows, generation))
  {
    set.getProps() = *map;
    return;
  }
  DwgSerializableProps::PropMap& props = set.getProps();
  props.clear();
  for (int i = 0; i < count; ++i)
  {
    const PsetRow& row = rows[i];
    const QString key = QString::fromLatin1(row.key);
    props.emplace_hint(props.end(), key.toStdWString(),
                       Prop(QCoreApplication::translate("QObject", row.key), translated(row.description), row.kind,
                            OdString(row.ifcType), OdString()));
  }
  prototypes.keep(rows, generation, std::make_shared<const DwgSerializableProps::PropMap>(props));
}

void fillQtoSet(DwgSerializableQtos& set, const QtoRow* row)
{
  DwgSerializableQtos::QtoMap& qtos = set.getQtos();
  qtos.clear();
  if (row)
    qtos.emplace(QString::fromLatin1(row->key).toStdWString(),
                 Qto(QCoreApplication::translate("QObject", row->key), translated(row->description), row->type,
                     OdString()));
}

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn
