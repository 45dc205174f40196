/*
 * Builds a property palette widget around a property source and later re-points or refreshes it.
 * The source's XML goes into the palette's model, and edits and value lists travel back through
 * callbacks installed on that model. A binding object kept as a child of the view holds the
 * current source, so the palette widget alone is enough to find everything again. A change of
 * source or merge path is stored in the binding first and takes effect through its reload.
 */
#include "OdqPropPaletteFactory.h"

#include "OdqPropPaletteView.h"
#include "OdqPropertyModel.h"

#include "OdPropSource.h"

#include <QHeaderView>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// What a palette shows: its source; kept as a child of the view.
class PaletteBinding : public QObject
{
public:
  explicit PaletteBinding(OdqPropPaletteView* view) : QObject(view), view(view) { setObjectName(kName); }
  static constexpr const char* kName = "kvnPaletteBinding";
  // Looks the binding up by object name among direct children only, so a palette nested deeper
  // inside the widget is not picked up. Null for a null widget or one without a binding.
  static PaletteBinding* of(QWidget* palette)
  {
    return palette ? palette->findChild<PaletteBinding*>(QLatin1String(kName), Qt::FindDirectChildrenOnly) : nullptr;
  }

  // The source delivers a fragment, which is wrapped in a single root element before loading.
  // Without a source the wrapper stays empty and the palette shows no properties. If the load
  // fails an empty document replaces it and the result is false.
  bool reload()
  {
    OdqPropertyModel* model = view->propertyModel();
    if (!model)
      return false;
    OdString xml;
    if (source)
      source->getPropertyValuesXml(xml);
    const QString text = QStringLiteral("<Properties>") + xml.toQString() + QStringLiteral("</Properties>");
    const bool loaded = model->loadXml(text, pathPrefix, QString(), objectsRoot);
    if (!loaded)
      model->loadXml(QStringLiteral("<Properties/>"));
    // Must follow the load, because it walks the rows the model has now.
    view->applyExpandedStates();
    // Sized to the names once there are names: a palette made empty would
    // keep the width of no names and cut every name shown later.
    if (!widthRestored && loaded && model->rowCount() > 0)
    {
      widthRestored = true;
      view->restoreColumnWidth();
    }
    return loaded;
  }

  OdqPropPaletteView* view;
  // Not owned: the callbacks and reload dereference it, so it has to outlive the palette or be
  // replaced first.
  OdPropSource* source = nullptr;
  // Several objects: merged below the prefix from the headers at the objects root.
  QString pathPrefix;
  QString objectsRoot;
  bool widthRestored = false;
};

} // namespace

OdqPropPaletteFactory::OdqPropPaletteFactory(QObject* parent) : QObject(parent) {}
OdqPropPaletteFactory::~OdqPropPaletteFactory() = default;

QWidget* OdqPropPaletteFactory::createPropertyPalette(OdPropSource* source, const QString& name, QWidget* parent)
{
  OdqPropPaletteView* view = new OdqPropPaletteView(parent);
  OdqPropertyModel* model = new OdqPropertyModel(name, view);
  view->setModel(model);
  if (parent)
  {
    if (!parent->layout())
      new QVBoxLayout(parent);
    parent->layout()->addWidget(view);
  }
  PaletteBinding* binding = new PaletteBinding(view);
  QPointer<PaletteBinding> guard(binding);
  // The callbacks read the source through the binding at call time, so a later change of source
  // needs no new callbacks. The guard turns null once the binding is destroyed.
  model->setSetValueCallback([guard](OdqPropSourceData*, const QString& path, const QString& value) {
    if (!guard || !guard->source)
      return false;
    OdPropSource::Action_t action = OdPropSource::kNoAction;
    return guard->source->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
  });
  model->setAfterSetCallback([guard](OdqPropSourceData*) {
    // Reloaded once the edit has ended, not inside the model's own setData.
    if (guard)
      QMetaObject::invokeMethod(guard.data(), [guard]() { if (guard) guard->reload(); }, Qt::QueuedConnection);
    return true;
  });
  model->setPossibleValuesCallback([guard](OdqPropSourceData*, const QString& path, QStringList& values,
                                           QStringList& icons) {
    if (!guard || !guard->source)
      return false;
    OdStringArray v, i;
    if (!guard->source->getPropertyPossibleValues(OdString::fromQString(path), v, i))
      return false;
    for (const OdString& s : v)
      values.append(s.toQString());
    for (const OdString& s : i)
      icons.append(s.toQString());
    return true;
  });
  // Resizes made while the view is hidden, such as the initial width, are not written to the
  // settings.
  QObject::connect(view->header(), &QHeaderView::sectionResized, view, [view](int section, int, int) {
    if (section == 0 && view->isVisible())
      view->saveColumnWidth();
  });
  binding->source = source;
  binding->reload();
  return view;
}

bool OdqPropPaletteFactory::setPaletteSource(QWidget* palette, OdPropSource* source)
{
  // Empty strings also clear the prefix and objects root left by an earlier merged source.
  return setMergedPaletteSource(palette, source, QString(), QString());
}

bool OdqPropPaletteFactory::setMergedPaletteSource(QWidget* palette, OdPropSource* source, const QString& pathPrefix,
                                                   const QString& objectsRoot)
{
  PaletteBinding* binding = PaletteBinding::of(palette);
  if (!binding)
    return false;
  binding->source = source;
  binding->pathPrefix = pathPrefix;
  binding->objectsRoot = objectsRoot;
  return binding->reload();
}

bool OdqPropPaletteFactory::refreshPropertyPalette(QWidget* palette)
{
  PaletteBinding* binding = PaletteBinding::of(palette);
  return binding && binding->reload();
}
