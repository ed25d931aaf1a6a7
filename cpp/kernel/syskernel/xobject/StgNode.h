// Storage nodes: a tree of objects written into a compound-document file so
// that each part of the tree lies in a storage of its own and can be read
// alone.
//
// An XStgNode stands for one object of the tree (its data object) and owns
// one storage with up to three object streams: an info stream with the
// object's information record, a data stream with the object itself and an
// optional extra stream. The children of a node are the storage children of
// its data object whose class has the storage-node flag, each in a
// sub-storage of the node's storage. XStgNodeRoot is the node of the file's
// root storage and has one more stream, the root stream. XStgProxy is the
// handle through which the model-file layer creates, writes and reads such a
// file; it owns the root node.
//
// Layout of a file:
// - The root storage is the file; it holds the root node's info, data,
//   optional extra and root streams under the names the caller gives.
// - A storage child at position p (counting every storage child of the data
//   object from 0) with storage name S lies in the sub-storage "S_p"; every
//   character other than a-z, A-Z, 0-9 and '_' becomes '?', and a name longer
//   than 30 characters loses the characters just before its last '_'. Its
//   info stream is that name + "i", its data stream that name + "d".
// - A sub-storage carries the storage-node type text and the version of the
//   XStgNode class (3.0) as its version record.
// - The data stream of a sub-storage of version 3 or later begins with a
//   4-byte pack flag: 0, then the object record; or not 0, then a 4-byte
//   length n and n bytes of a packed file holding the object record. Older
//   sub-storages and the root hold the object record alone.
//
// Reading is lazy: opening a file makes only the root node; the child nodes
// of a node come into being when they are first asked for, and the info and
// data objects of a node are read when first asked for. The streams of a
// node are opened for each write or read and released right after it.
//
// Damaged files are reported through the storage layer and the object
// streams (message stack, file exception); the node is left as it was before
// the failed read, so that nothing is half-made.
//
// The nodes and the proxy are never logged themselves. Their undo images
// carry the names through the owned-content hooks; the open storage, its
// streams and the info object read from it stay with the live object when an
// image is restored (an image never brings back a storage that was closed).
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XTree.h"

class Storage;
class XBStgStream;
class XStgNode;
class XStgNodeRoot;

// A walk callback of the storage nodes: (node, user data) -> 2 to go on,
// anything else ends the walk and is its result.
using XStgNodeWalkFn = int (*)(XStgNode* pNode, void* pData);

// The split hold of the model tree: StgNodeSplitHold(false) raises a
// process-wide nesting counter, StgNodeSplitHold(true) lowers it when it is
// above 0. While it is above 0, model-tree objects store and read their
// children inline in their own object record instead of as storage nodes.
void StgNodeSplitHold(bool bRelease);
int32_t iStgNodeSplitHoldLevel();

class XStgNode : public XNode {
  XCLASS_DECLARE(XStgNode, XNode)
 public:
  // Open modes of the storages and streams of the nodes.
  static constexpr uint32_t W4_MODE_CREATE_STORAGE = 4114;  // create, exclusive, read and write
  static constexpr uint32_t W4_MODE_CREATE_STREAM = 4113;   // create, exclusive, write
  static constexpr uint32_t W4_MODE_REOPEN_WRITE = 17;      // existing stream, exclusive, write
  static constexpr uint32_t W4_MODE_READ = 16;              // exclusive, read
  // Longest sub-storage name.
  static constexpr uint32_t W4_NAME_MAX = 30;
  // Block size of the copies between a data stream and a packed file.
  static constexpr uint32_t W4_COPY_BLOCK = 0x4000;

  // Writing a child: creates the sub-storage in the parent's storage and the
  // streams (the extra stream only when it is named), then releases the info
  // and data streams. The node is not linked under the parent here.
  XStgNode(XObject* pData, XStgNode& rParent, const char* pcStgName, const char* pcInfoName, const char* pcDataName,
           const char* pcExtraName, XClass* pCls = ClassObj());
  // Writing a root: creates the storage file (stamped with the data object's
  // class version) and the streams the same way.
  XStgNode(XObject* pData, const char* pcPath, const char* pcInfoName, const char* pcDataName,
           const char* pcExtraName, XClass* pCls = ClassObj());
  // Reading a child: opens the sub-storage of the parent and the streams.
  XStgNode(XStgNode& rParent, const char* pcStgName, const char* pcInfoName, const char* pcDataName,
           const char* pcExtraName, XClass* pCls = ClassObj());
  // Reading a root: opens the storage file and the streams.
  XStgNode(const char* pcPath, const char* pcInfoName, const char* pcDataName, const char* pcExtraName,
           XClass* pCls = ClassObj());
  // Storage nodes are never stored: reported ("filing not implemented");
  // nothing is read, so the stream that called the reader fails.
  XStgNode(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XStgNode(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XStgNode(const XStgNode&) = delete;
  XStgNode& operator=(const XStgNode&) = delete;
  // Reports a node that still holds its storage or data stream ("Erase not
  // called") and gives them up.
  ~XStgNode() override;

  // ---- XObject and Loggable
  void Print(const char* pcHeading = nullptr) const override;
  // Reported: "filing not implemented".
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // Closes the streams and the storage, deletes the info object, then erases
  // the node as a tree node (its child nodes with it).
  int Erase() override;
  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;

  // ---- the node
  // False here, true for the root node.
  virtual bool bIsRoot() const { return false; }
  // Writes the node and its subtree: the information record, the data
  // object, then a child node for every storage child of the data object
  // whose class has the storage-node flag.
  void Store();
  // The info object, read on first use; null when the node has no storage.
  XObject* pInfo();
  // The data object, read on first use; null when the node has no storage.
  // The node does not own it.
  XObject* pObject();
  // The first child node; the sub-storages are enumerated on first use.
  XStgNode* pFirstChildNode();
  // The next sibling node, or null.
  XStgNode* pNextChildNode() const;
  // Reads the info and data objects of every ancestor (root first) and of
  // this node, and attaches each data object to its parent's data object.
  void LoadWithAncestors();
  // Reads the info and data objects of this node and its subtree and
  // attaches each child's data object behind the sibling attached before it.
  void LoadSubtree();
  // The walks: the callback with each node while it returns 2; the first
  // other result ends the walk and is returned; 2 when the walk ran to its
  // end or the callback is null.
  int ForStgChildren(XStgNodeWalkFn pfn, void* pData);
  // The node itself (when asked), its children, then child by child each
  // child's subtree without the child itself.
  int ForStgSubtree(XStgNodeWalkFn pfn, void* pData, int bIncludeSelf);
  // The node itself (when asked), its parent, its parent's parent, ...
  int ForStgAncestors(XStgNodeWalkFn pfn, void* pData, int bIncludeSelf);
  // The names other subsystems use for the two downward walks.
  int ScanChildren(XStgNodeWalkFn pfn, void* pData) { return ForStgChildren(pfn, pData); }
  int ScanTree(XStgNodeWalkFn pfn, void* pData, int bIncludeSelf) { return ForStgSubtree(pfn, pData, bIncludeSelf); }
  // One object record into the extra stream (with bForget the object leaves
  // that stream's written-object map); nothing without an extra stream.
  void StoreExtra(XObject* pObject, int bForget);
  // One object record from the extra stream; null without an extra stream.
  XObject* pReadExtra();

  // ---- names
  // The sub-storage name of a storage child with the storage name at the
  // position.
  static Strg sSubStorageName(const char* pcStgName, int32_t iPosition);
  const Strg& rStgName() const { return _sStgName; }
  const Strg& rInfoName() const { return _sInfoName; }
  const Strg& rDataName() const { return _sDataName; }
  const Strg& rExtraName() const { return _sExtraName; }
  Storage* pStorage() const { return _pStorage; }
  bool bChildrenEnumerated() const { return _bChildrenEnumerated != 0; }
  bool bInfoRead() const { return _bInfoRead != 0; }
  bool bDataRead() const { return _bDataRead != 0; }

  // ---- settings of the model-file layer (process-wide)
  // Pack switch: not 0 packs the data streams of child nodes.
  static void PackSwitchSet(int32_t iSwitch);
  static int32_t iPackSwitch();
  // Packing level and second packing parameter, handed to the packed file.
  static void PackParamsSet(int32_t iLevel, int32_t iParam);
  static int32_t iPackLevel();
  static int32_t iPackParam();
  // The type text of the sub-storages the nodes write; on reading, only
  // sub-storages with this type text or none are taken as nodes.
  static void TypeTextSet(const char* pcText);
  static const char* pcTypeText();

 protected:
  // Opens the stream into *ppStream (a new object stream, or the existing
  // one opened again).
  void StreamOpen(XBStgStream*& rpStream, const char* pcName, uint32_t w4Mode, int iCreate);
  // Closes and deletes the streams, the storage and the info object.
  void ResourcesFree();
  // Runs fn (opening the storage and streams of a constructor); when it
  // throws, everything opened so far is freed and the exception goes on.
  template <class Fn>
  void FreeOnFailure(Fn fn);

 private:
  struct Live;
  void CreateStreams(const char* pcExtraName);
  void OpenStreams();
  void StoreData();
  XObject* pReadData();
  void LinkChild(XStgNode* pChild, XStgNode*& rpPrevious);
  void AttachTo(XObject* pParentData, XObject* pAfter);

  Storage* _pStorage = nullptr;
  XBStgStream* _pInfoStream = nullptr;
  XBStgStream* _pDataStream = nullptr;
  XBStgStream* _pExtraStream = nullptr;
  Strg _sStgName;
  Strg _sInfoName;
  Strg _sDataName;
  Strg _sExtraName;
  XObject* _pInfo = nullptr;
  XObject* _pData = nullptr;
  int32_t _bChildrenEnumerated = 0;
  int32_t _bInfoRead = 0;
  int32_t _bDataRead = 0;
  // Set once the data object has been attached to the parent's data object
  // (a loaded object is attached once, however often it is loaded).
  int32_t _bAttached = 0;
};

class XStgNodeRoot : public XStgNode {
  XCLASS_DECLARE(XStgNodeRoot, XStgNode)
 public:
  // Writing: creates the file, the streams and the root stream (kept open).
  XStgNodeRoot(XObject* pData, const char* pcPath, const char* pcInfoName, const char* pcDataName,
               const char* pcExtraName, const char* pcRootName, XClass* pCls = ClassObj());
  // Reading: opens the file, the streams and the root stream.
  XStgNodeRoot(const char* pcPath, const char* pcInfoName, const char* pcDataName, const char* pcExtraName,
               const char* pcRootName, XClass* pCls = ClassObj());
  XStgNodeRoot(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XStgNodeRoot(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XStgNodeRoot(const XStgNodeRoot&) = delete;
  XStgNodeRoot& operator=(const XStgNodeRoot&) = delete;
  ~XStgNodeRoot() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // Closes the root stream, then erases the node.
  int Erase() override;
  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;

  bool bIsRoot() const override { return true; }
  // StoreExtra and pReadExtra on the root stream.
  void StoreRootExtra(XObject* pObject, int bForget);
  XObject* pReadRootExtra();
  const Strg& rRootName() const { return _sRootName; }

 private:
  struct Live;
  // Opens or creates the root stream when the node has a storage and the
  // root stream a name; a failure frees the node's storage and streams.
  void RootStreamOpen(uint32_t w4Mode, int iCreate);
  void RootStreamFree();

  XBStgStream* _pRootStream = nullptr;
  Strg _sRootName;
};

class XStgProxy : public XObject {
  XCLASS_DECLARE(XStgProxy, XObject)
 public:
  // Reading: remembers the path and opens the root node.
  XStgProxy(const char* pcPath, const char* pcInfoName, const char* pcDataName, const char* pcExtraName,
            const char* pcRootName, XClass* pCls = ClassObj());
  // Writing: creates the file with the root node for the data object.
  XStgProxy(XObject* pData, const char* pcPath, const char* pcInfoName, const char* pcDataName,
            const char* pcExtraName, const char* pcRootName, XClass* pCls = ClassObj());
  XStgProxy(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XStgProxy(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XStgProxy(const XStgProxy&) = delete;
  XStgProxy& operator=(const XStgProxy&) = delete;
  ~XStgProxy() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // Erases the root node (which closes the file) and forgets the path.
  int Erase() override;
  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;

  // Writes the whole tree from the root node.
  void Store();
  // Loads the node with its ancestors and its subtree and returns its data
  // object. A node that is not below this proxy's root node is reported
  // ("unknown node") and loaded all the same.
  XObject* pLoadNode(XStgNode* pNode);
  // Loads the whole tree and returns the root's data object (null without a
  // root node).
  XObject* pLoadAll();
  XStgNodeRoot* pRoot() const { return _pRoot; }
  const char* pcPath() const { return _sPath.pcStr(); }

 private:
  struct Live;

  XStgNodeRoot* _pRoot = nullptr;
  Strg _sPath;  // emptied by Erase
};
