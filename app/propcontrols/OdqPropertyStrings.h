#ifndef ODQ_PROPERTY_STRINGS_H
#define ODQ_PROPERTY_STRINGS_H

// The translation context of the property controls' own texts.
#include <QObject>

class OdqPropertyStrings : public QObject
{
  Q_OBJECT

public:
  explicit OdqPropertyStrings(QObject* parent = nullptr) : QObject(parent) {}
};

#endif
