#ifndef KVN_QRADIO_GROUP_BOX_H
#define KVN_QRADIO_GROUP_BOX_H

// A checkable group box whose title shows a radio-button indicator, for a
// choice between a group of options and a plain radio button beside it.
#include <QGroupBox>

class kvnQRadioGroupBox : public QGroupBox
{
  Q_OBJECT

public:
  explicit kvnQRadioGroupBox(const QString& title, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

#endif
