// Intrusive doubly linked lists: a LinkList chains objects derived from
// Link. The list does not own its links (except the owning lists below).
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"

class LinkList;

class Link {
 public:
  Link() = default;
  // A copy is a new link in no list.
  Link(const Link&) {}
  Link& operator=(const Link&) { return *this; }
  virtual ~Link();

  Link* pNext() const { return _pLinkNext; }
  Link* pPrev() const { return _pLinkPrev; }

  void Dump(const char* pcTitle = nullptr) const;

 private:
  friend class LinkList;
  Link* _pLinkNext = nullptr;
  Link* _pLinkPrev = nullptr;
  const LinkList* _pLinkList = nullptr;  // the list that linked it last (null once unlinked)
};

class LinkList {
 public:
  LinkList() = default;
  // A copy refers to the same chain of links (no link is copied).
  LinkList(const LinkList&) = default;
  LinkList& operator=(const LinkList&) = default;
  virtual ~LinkList();

  Link* Add(Link* pLink);
  Link* AddFirst(Link* pLink);
  Link* AddAfter(Link* pPosition, Link* pLink);
  Link* AddBefore(Link* pPosition, Link* pLink);
  // The link at an index (0 = head); an index at or beyond the count is
  // reported and gives null.
  Link* operator[](uint32_t wIndex) const;
  // Unlinks the link; returns the link that followed it (the new current).
  // A link that is not in this list is reported and left where it is.
  Link* Remove(Link* pLink);
  Link* RemoveAt(uint32_t wIndex);
  Link* RemoveFirst();
  Link* RemoveLast();
  void RemoveAll();
  // Unlinks and deletes every link.
  void DeleteAll();

  bool bIsEmpty() const { return _w4Count == 0; }
  Link* pFirst() const { return _pLinkFirst; }
  Link* pLast() const { return _pLinkLast; }
  Link* pCurrent() const { return _pLinkCurrent; }
  uint32_t Size() const { return _w4Count; }

 private:
  bool bLinkCheck(const Link* pLink, const char* pcOperation) const;
  bool bHolds(const Link* pLink) const;
  void Unlink(Link* pLink);

  Link* _pLinkFirst = nullptr;
  Link* _pLinkLast = nullptr;
  Link* _pLinkCurrent = nullptr;
  uint32_t _w4Count = 0;
};

// A link that carries a text.
class LinkStrg : public Link {
 public:
  explicit LinkStrg(const char* pcText = nullptr);
  ~LinkStrg() override;
  // Replaces the text (null gives the empty text); returns 0.
  virtual int SetText(const char* pcText);
  const Strg& rText() const { return _sText; }

 private:
  Strg _sText;
};

// A list that owns its LinkStrg links and deletes them when it is destroyed.
class LinkListStrg : public LinkList {
 public:
  LinkListStrg() = default;
  LinkListStrg(const LinkListStrg&) = delete;
  LinkListStrg& operator=(const LinkListStrg&) = delete;
  ~LinkListStrg() override;
};
