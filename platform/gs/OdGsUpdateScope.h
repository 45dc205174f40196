#ifndef OD_GS_UPDATE_SCOPE_H
#define OD_GS_UPDATE_SCOPE_H

// Marks a device as updating for the scope of its update, so that an update
// asked for meanwhile (by what the views draw) is left out; the mark goes
// however the scope ends.
class OdGsUpdateScope
{
public:
  explicit OdGsUpdateScope(bool& updating) : m_updating(updating) { m_updating = true; }
  ~OdGsUpdateScope() { m_updating = false; }
  OdGsUpdateScope(const OdGsUpdateScope&) = delete;
  OdGsUpdateScope& operator=(const OdGsUpdateScope&) = delete;

private:
  bool& m_updating;
};

#endif
