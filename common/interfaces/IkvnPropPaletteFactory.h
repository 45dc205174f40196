#ifndef IKVN_PROP_PALETTE_FACTORY_H
#define IKVN_PROP_PALETTE_FACTORY_H

// The property palette factory ("kvn.IPropPaletteFactory"): makes the
// system's palette for a property source inside a given widget, so that a
// module shows it without linking the palette's code. The source's
// description is loaded into the palette; an edited value goes to the
// source's setPropertyValue, and when the source takes it the description is
// loaded again. Find it with kvnFindService<IkvnPropPaletteFactory>().
#include <QString>
#include <QtPlugin>

class OdPropSource;
class QWidget;

#define KVN_IPROPPALETTEFACTORY_IID "kvn.IPropPaletteFactory"

class IkvnPropPaletteFactory
{
public:
  static constexpr const char* serviceId() { return KVN_IPROPPALETTEFACTORY_IID; }

  // A palette view inside parent (a child of it) showing the source, which
  // may be null and must outlive the palette or be replaced first. The name
  // keys what the palette remembers (the width of its first column).
  virtual QWidget* createPropertyPalette(OdPropSource* source, const QString& name, QWidget* parent) = 0;
  // Shows another source (null: nothing) and loads its description.
  virtual bool setPaletteSource(QWidget* palette, OdPropSource* source) = 0;
  // Loads the source's description again. A description that does not parse
  // is reported on the console and in the log, and the palette shows nothing.
  virtual bool refreshPropertyPalette(QWidget* palette) = 0;
  // Shows a source whose description holds several objects, each after a
  // header entry at objectsRoot: the palette shows their merged rows below
  // pathPrefix. Palettes that cannot merge show the source as it is.
  virtual bool setMergedPaletteSource(QWidget* palette, OdPropSource* source, const QString& pathPrefix,
                                      const QString& objectsRoot)
  {
    (void)pathPrefix;
    (void)objectsRoot;
    return setPaletteSource(palette, source);
  }

protected:
  ~IkvnPropPaletteFactory() = default;
};

Q_DECLARE_INTERFACE(IkvnPropPaletteFactory, KVN_IPROPPALETTEFACTORY_IID)

#endif
