#ifndef ODQ_PROP_PALETTE_FACTORY_H
#define ODQ_PROP_PALETTE_FACTORY_H

// The palette factory service: a palette view with its property model for a
// property source. The program registers the one instance at start-up.
#include "IkvnPropPaletteFactory.h"

#include <QObject>

class OdqPropPaletteFactory : public QObject, public IkvnPropPaletteFactory
{
  Q_OBJECT
  Q_INTERFACES(IkvnPropPaletteFactory)

public:
  explicit OdqPropPaletteFactory(QObject* parent = nullptr);
  ~OdqPropPaletteFactory() override;

  QWidget* createPropertyPalette(OdPropSource* source, const QString& name, QWidget* parent) override;
  bool setPaletteSource(QWidget* palette, OdPropSource* source) override;
  bool refreshPropertyPalette(QWidget* palette) override;
  bool setMergedPaletteSource(QWidget* palette, OdPropSource* source, const QString& pathPrefix,
                              const QString& objectsRoot) override;
};

#endif
