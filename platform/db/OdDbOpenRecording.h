#ifndef OD_DB_OPEN_RECORDING_H
#define OD_DB_OPEN_RECORDING_H

// The objects this thread reaches while a recording lives: each open of an
// id (erased ones too) and each look-up of an id's object (odDbObjectOf,
// odDbReadableObject), as their stubs, in order, repeats kept. What an
// entity reads to draw itself, so a cache of it knows what it follows.
// Recordings nest: the innermost hears, and passes what it heard on to the
// one around it when it ends.
#include <vector>

class OdDbStub;

class OdDbOpenRecording
{
public:
  OdDbOpenRecording();
  ~OdDbOpenRecording();
  OdDbOpenRecording(const OdDbOpenRecording&) = delete;
  OdDbOpenRecording& operator=(const OdDbOpenRecording&) = delete;
  const std::vector<OdDbStub*>& reached() const { return m_reached; }
  // Told by the opens and look-ups.
  static void note(OdDbStub* pStub);
  // Whether one lives on this thread: what is kept of other objects (a
  // block's measured extents) is read from them again, so that they are heard.
  static bool isActive();

private:
  OdDbOpenRecording* m_outer;
  std::vector<OdDbStub*> m_reached;
};

#endif
