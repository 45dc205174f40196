#ifndef KVN_UNREAL_SETTINGS_WIDGET_H
#define KVN_UNREAL_SETTINGS_WIDGET_H

// The render settings panel: one page of the property services fed by a
// configurable source whose callbacks write the settings page, list its
// combo entries and store the edits. It follows the console's current
// drawing: a switch to another drawing with a render session rebinds the
// source and rebuilds the page, unless edits were made since the last switch.
#include "ConfigurablePropBase.h"

#include <QString>
#include <QWidget>

class kvnUnrealSettingsWidget : public QWidget
{
  Q_OBJECT

public:
  explicit kvnUnrealSettingsWidget(QWidget* parent);
  ~kvnUnrealSettingsWidget() override;

  QString pageId() const { return m_pageId; }
  ConfigurablePropBase* source() const { return m_source.get(); }
  int editCount() const { return m_edits; }

  // The subscription text of the refresh topics.
  static QString refreshTopics();

public slots:
  void refresh(const QString& qsKey, const QString& qsArg);

private:
  QString m_pageId;
  ConfigurablePropBasePtr m_source;
  int m_edits = 0;
};

#endif
