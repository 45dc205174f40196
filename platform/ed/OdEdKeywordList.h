#ifndef OD_ED_KEYWORD_LIST_H
#define OD_ED_KEYWORD_LIST_H

// The keyword list of a prompt, in the form "Local1 Local2 _ Global1 Global2":
// blank-separated local keywords, then "_" and the global keywords in the
// same order. Without "_" the global keywords are the local ones.
//
// An answer names keyword i when it equals, ignoring case, the local or the
// global keyword i, or is a leading part of it that no other keyword shares.
// An answer that starts with "_" is matched against the global keywords only.
#include "OdArray.h"
#include "OdString.h"

class OdEdKeywordList
{
public:
  enum Match
  {
    kNone,       // no keyword
    kUnique,     // keyword index found
    kAmbiguous   // a leading part of more than one keyword
  };

  OdEdKeywordList() = default;
  explicit OdEdKeywordList(const OdString& keywords);

  int size() const { return static_cast<int>(m_local.size()); }
  bool isEmpty() const { return m_local.isEmpty(); }
  const OdString& localKeyword(int index) const { return m_local[index]; }
  const OdString& globalKeyword(int index) const { return m_global[index]; }

  Match match(const OdString& answer, int& index) const;

private:
  OdStringArray m_local;
  OdStringArray m_global;
};

#endif
