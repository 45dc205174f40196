#ifndef KVN_ONE_WORD_TRANSLATOR_H
#define KVN_ONE_WORD_TRANSLATOR_H

// A language chosen during the session that knows one text: install it to see
// what keeps the language the module loaded in.
#include <QString>
#include <QTranslator>

#include <utility>

class kvnOneWordTranslator : public QTranslator
{
public:
  kvnOneWordTranslator(const char* source, QString translation) : m_source(source), m_translation(std::move(translation))
  {
  }
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
  {
    return QLatin1String(source) == QLatin1String(m_source) ? m_translation : QString();
  }

private:
  const char* m_source;
  QString m_translation;
};

#endif
