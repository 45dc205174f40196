#ifndef KVN_MATERIALS_EDITOR_WIDGET_H
#define KVN_MATERIALS_EDITOR_WIDGET_H

// The property editor of one material: a property dialog of the host's
// property services over a MaterialEditorPropertiesProvider, editing either
// a library material file or a drawing material. The gallery embeds it.
#include "MaterialEditorPropertiesProvider.h"
#include "kvnOdAdvancedMaterialWrapper.h"

#include "OdDbObjectId.h"
#include "OdString.h"

#include <QString>
#include <QWidget>

class MaterialsEditorWidget : public QWidget
{
  Q_OBJECT

public:
  explicit MaterialsEditorWidget(QWidget* parent);
  ~MaterialsEditorWidget() override;

  // Each setter clears the other's material.
  void setMaterialPath(const QString& path);
  void setMaterialId(OdDbObjectId id);
  // The material now edited, freshly read; the record of an empty path when
  // there is none. A drawing object that is no material throws.
  kvnOdAdvancedMaterialWrapper currentMaterial() const;

  const QString& path() const { return materialPath; }
  OdDbObjectId id() const { return materialId; }
  MaterialEditorPropertiesProvider* source() const { return provider.get(); }
  const OdString& dialog() const { return dialogId; }

signals:
  void materialChanged();
  void paramChanged(const QString& paramPath);

private:
  void refreshPage();

  QString materialPath;
  OdDbObjectId materialId;
  OdString dialogId;
  MaterialEditorPropertiesProviderPtr provider;
};

#endif
