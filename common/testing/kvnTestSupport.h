#ifndef KVN_TEST_SUPPORT_H
#define KVN_TEST_SUPPORT_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kvn {
namespace testing {

// A private HOME with its XDG folders for one test; the previous environment
// comes back when it goes out of scope. The test main installs one per test.
class TempHome
{
public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  QString path() const;             // the HOME folder
  QString configPath() const;       // $XDG_CONFIG_HOME
  QString dataPath() const;         // $XDG_DATA_HOME
  QString cachePath() const;        // $XDG_CACHE_HOME

private:
  struct Saved { QByteArray name; QByteArray value; bool wasSet; };
  QTemporaryDir m_dir;
  std::vector<Saved> m_saved;
};

// The TempHome of the running test (null outside a test).
TempHome* currentHome();

// The program folder that holds the built libraries and modules.
QString binDir();

// Small file helpers; paths are relative to dir unless absolute.
QString writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

} // namespace testing
} // namespace kvn

#endif
