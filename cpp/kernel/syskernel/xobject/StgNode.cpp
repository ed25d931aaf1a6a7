#include "kernel/syskernel/xobject/StgNode.h"

#include <algorithm>
#include <exception>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/InstanceRegistry.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/Storage.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"
#include "kernel/syskernel/xobject/LogMem.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XObjInfo.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "platform/os/FileIo.h"

// The readers exist so that a stream naming one of these classes is
// answered with the report of their stream constructors.
XCLASS_DEFINE_STORED(XStgNode, "XStgNode", XNode, 3);
XCLASS_DEFINE_STORED(XStgNodeRoot, "XStgNodeRoot", XStgNode, 1);
XCLASS_DEFINE_STORED(XStgProxy, "XStgProxy", XObject, 1);

namespace {

constexpr const char* PC_MODULE_NODE = "cpp\\kernel\\syskernel\\xobject\\src\\XStgNode";
constexpr const char* PC_MODULE_ROOT = "cpp\\kernel\\syskernel\\xobject\\src\\XStgNodeRoot";
constexpr const char* PC_MODULE_PROXY = "cpp\\kernel\\syskernel\\xobject\\src\\XStgProxy";

constexpr int LINE_NODE_FILING_A = 96;
constexpr int LINE_NODE_FILING_B = 104;
constexpr int LINE_NODE_STORE_A = 236;
constexpr int LINE_NODE_STORE_B = 242;
constexpr int LINE_NODE_ERASE = 131;
constexpr int LINE_NODE_NO_PARENT_STORAGE = 64;
constexpr int LINE_ROOT_FILING_A = 58;
constexpr int LINE_ROOT_FILING_B = 66;
constexpr int LINE_ROOT_STORE_A = 112;
constexpr int LINE_ROOT_STORE_B = 118;
constexpr int LINE_ROOT_ERASE = 84;
constexpr int LINE_PROXY_FILING_A = 71;
constexpr int LINE_PROXY_FILING_B = 79;
constexpr int LINE_PROXY_STORE_A = 131;
constexpr int LINE_PROXY_STORE_B = 137;
constexpr int LINE_PROXY_ERASE = 97;
constexpr int LINE_PROXY_UNKNOWN_NODE = 205;

constexpr const char* PC_FILING = "filing not implemented";
constexpr const char* PC_ERASE_NOT_CALLED = "Erase not called";

// Process-wide settings of the nodes (made on first use, never destroyed).
struct Settings {
  int32_t iPackSwitch = 0;
  int32_t iPackLevel = -1;  // the packer's default
  int32_t iPackParam = 0;
  Strg sTypeText{"XStgNode"};
};

Settings& rSettings() {
  static Settings* s_p = new Settings;
  return *s_p;
}

// A report from a destructor: the reporter may raise the program exception,
// which must not leave a destructor.
void ReportInDestructor(const char* pcModule, int iLine) {
  try {
    XERROR(pcModule, iLine, ErrInternalPreCondition, PC_ERASE_NOT_CALLED);
  } catch (...) {
  }
}

bool bIsNone(const XObject* p) { return p == nullptr || p->bIsNil(); }

// The class version a new storage is stamped with: the data object's, 0
// without one.
uint16_t w2ClassVersionOf(const XObject* pData) { return bIsNone(pData) ? 0 : pData->pClassOf()->w2Version(); }

// A child node lies in its parent's storage: a parent without one is
// reported.
bool bParentHasStorage(const XStgNode& rParent) {
  if (rParent.pStorage()) return true;
  XERROR(PC_MODULE_NODE, LINE_NODE_NO_PARENT_STORAGE, ErrInternalPreCondition, "parent node has no storage");
  return false;
}

// One object record into an object stream of a node (the nil object for
// none; with bForget the object leaves the stream's written-object map), and
// one object record from it; nothing without the stream.
void ExtraStore(XBStgStream* pStream, XObject* pObject, int bForget) {
  if (!pStream) return;
  XObject* p = bIsNone(pObject) ? pXNil() : pObject;
  pStream->StoreObject(p);
  if (bForget && p != pXNil()) pStream->ForgetObject(p);
}

XObject* pExtraRead(XBStgStream* pStream) { return pStream ? pStream->ReadObj(XObject::ClassObj()) : nullptr; }

bool bIsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The position a sub-storage name ends with ("..._<digits>"), or -1.
int64_t iPositionOf(const std::string& s) {
  const size_t iUnderscore = s.rfind('_');
  if (iUnderscore == std::string::npos || iUnderscore + 1 >= s.size()) return -1;
  int64_t iValue = 0;
  for (size_t i = iUnderscore + 1; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    if (iValue < INT64_C(1000000000000)) iValue = iValue * 10 + (s[i] - '0');
  }
  return iValue;
}

// Ends one use of a node's object stream when the scope ends: the storage
// stream is released, so that no stream of the file stays open. When an
// exception leaves the scope the object stream is deleted instead: its
// tables of classes and objects read or written belong to the failed
// record, and the next use starts over with a new one.
class StreamUse {
 public:
  explicit StreamUse(XBStgStream*& rpStream) : _rpStream(rpStream), _iUncaught(std::uncaught_exceptions()) {}
  ~StreamUse() {
    if (!_rpStream) return;
    if (std::uncaught_exceptions() > _iUncaught) {
      delete _rpStream;
      _rpStream = nullptr;
      return;
    }
    try {
      _rpStream->Release();
    } catch (...) {
    }
  }
  StreamUse(const StreamUse&) = delete;
  StreamUse& operator=(const StreamUse&) = delete;

 private:
  XBStgStream*& _rpStream;
  int _iUncaught;
};

// A temporary file for packed data: a new GUID with ".bin" in the directory
// for temporary files, deleted when the scope ends.
class TempFile {
 public:
  TempFile() {
    std::string sDir = platform::os::TempDirectory();
    if (!sDir.empty() && sDir.back() != '/') sDir += '/';
    _sPath = sDir + sNewGuid(false).pcStr() + ".bin";
  }
  ~TempFile() { XUnlink(_sPath.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* pc() const { return _sPath.c_str(); }

 private:
  std::string _sPath;
};

// The live parts of an object that stay with it when one of its images is
// restored: kept aside between the release and the restore hook.
template <class T>
std::unordered_map<const void*, T>& rLiveStash() {
  static auto* s_p = new std::unordered_map<const void*, T>;
  return *s_p;
}

template <class T>
void LiveKeep(const void* pObject, const T& rLive) {
  rLiveStash<T>()[pObject] = rLive;
}

// The kept parts; none (all empty) when the release hook did not run, so
// that no pointer of the image survives.
template <class T>
T LiveTake(const void* pObject) {
  auto& r = rLiveStash<T>();
  auto it = r.find(pObject);
  if (it == r.end()) return T{};
  T live = it->second;
  r.erase(it);
  return live;
}

// The ancestor walk of XStgProxy::pLoadNode: 3 at the proxy's root node.
int IsProxyRoot(XNode* pNode, void* pData) { return pNode == static_cast<XNode*>(pData) ? 3 : 2; }

}  // namespace

// The parts of a node that an image never brings back.
struct XStgNode::Live {
  Storage* pStorage = nullptr;
  XBStgStream* pInfoStream = nullptr;
  XBStgStream* pDataStream = nullptr;
  XBStgStream* pExtraStream = nullptr;
  XObject* pInfo = nullptr;
  int32_t bInfoRead = 0;
};

struct XStgNodeRoot::Live {
  XBStgStream* pRootStream = nullptr;
};

struct XStgProxy::Live {
  XStgNodeRoot* pRoot = nullptr;
};

// ================================================================ split hold

namespace {
int32_t g_iSplitHold = 0;
}  // namespace

void StgNodeSplitHold(bool bRelease) {
  if (!bRelease) ++g_iSplitHold;
  else if (g_iSplitHold > 0) --g_iSplitHold;
}

int32_t iStgNodeSplitHoldLevel() { return g_iSplitHold; }

// ================================================================ XStgNode

// ---------------------------------------------------------------- settings

void XStgNode::PackSwitchSet(int32_t iSwitch) { rSettings().iPackSwitch = iSwitch; }
int32_t XStgNode::iPackSwitch() { return rSettings().iPackSwitch; }

void XStgNode::PackParamsSet(int32_t iLevel, int32_t iParam) {
  rSettings().iPackLevel = iLevel;
  rSettings().iPackParam = iParam;
}
int32_t XStgNode::iPackLevel() { return rSettings().iPackLevel; }
int32_t XStgNode::iPackParam() { return rSettings().iPackParam; }

void XStgNode::TypeTextSet(const char* pcText) { rSettings().sTypeText = pcText; }
const char* XStgNode::pcTypeText() { return rSettings().sTypeText.pcStr(); }

// ---------------------------------------------------------------- names

Strg XStgNode::sSubStorageName(const char* pcStgName, int32_t iPosition) {
  std::string s = pcStgName ? pcStgName : "";
  s += '_';
  s += std::to_string(iPosition);
  for (char& c : s)
    if (!bIsNameChar(c)) c = '?';
  if (s.size() > W4_NAME_MAX) {
    // The characters just before the last '_' go, so that the '_' and the
    // position stay whole.
    const size_t iUnderscore = s.rfind('_');
    const size_t nCut = s.size() - W4_NAME_MAX;
    if (iUnderscore != std::string::npos && iUnderscore >= nCut) s.erase(iUnderscore - nCut, nCut);
    else s.resize(W4_NAME_MAX);
  }
  return Strg(s);
}

// ---------------------------------------------------------------- life

template <class Fn>
void XStgNode::FreeOnFailure(Fn fn) {
  try {
    fn();
  } catch (...) {
    ResourcesFree();
    throw;
  }
}

XStgNode::XStgNode(XObject* pData, XStgNode& rParent, const char* pcStgName, const char* pcInfoName,
                   const char* pcDataName, const char* pcExtraName, XClass* pCls)
    : XNode(nullptr, pCls),
      _sStgName(pcStgName),
      _sInfoName(pcInfoName),
      _sDataName(pcDataName),
      _sExtraName(pcExtraName),
      _pData(pData),
      _bChildrenEnumerated(1),  // the children of a node being written come from Store
      _bDataRead(1),
      _bAttached(1) {
  if (!bParentHasStorage(rParent)) return;
  const ApplicVersion version(ClassObj()->w2Version(), 0);
  const uint16_t w2ClassVersion = w2ClassVersionOf(pData);
  FreeOnFailure([&] {
    _pStorage = new Storage(*rParent._pStorage, _sStgName, W4_MODE_CREATE_STORAGE, 1, pcTypeText(), &version,
                            w2ClassVersion);
    CreateStreams(pcExtraName);
  });
}

XStgNode::XStgNode(XObject* pData, const char* pcPath, const char* pcInfoName, const char* pcDataName,
                   const char* pcExtraName, XClass* pCls)
    : XNode(nullptr, pCls),
      _sStgName(pcPath),
      _sInfoName(pcInfoName),
      _sDataName(pcDataName),
      _sExtraName(pcExtraName),
      _pData(pData),
      _bChildrenEnumerated(1),
      _bDataRead(1),
      _bAttached(1) {
  const uint16_t w2ClassVersion = w2ClassVersionOf(pData);
  FreeOnFailure([&] {
    _pStorage = new Storage(pcPath, W4_MODE_CREATE_STORAGE, 1, w2ClassVersion);
    CreateStreams(pcExtraName);
  });
}

XStgNode::XStgNode(XStgNode& rParent, const char* pcStgName, const char* pcInfoName, const char* pcDataName,
                   const char* pcExtraName, XClass* pCls)
    : XNode(nullptr, pCls),
      _sStgName(pcStgName),
      _sInfoName(pcInfoName),
      _sDataName(pcDataName),
      _sExtraName(pcExtraName) {
  if (!bParentHasStorage(rParent)) return;
  FreeOnFailure([&] {
    _pStorage = new Storage(*rParent._pStorage, _sStgName, W4_MODE_READ, 0, pcTypeText(), nullptr);
    OpenStreams();
  });
}

XStgNode::XStgNode(const char* pcPath, const char* pcInfoName, const char* pcDataName, const char* pcExtraName,
                   XClass* pCls)
    : XNode(nullptr, pCls),
      _sStgName(pcPath),
      _sInfoName(pcInfoName),
      _sDataName(pcDataName),
      _sExtraName(pcExtraName) {
  FreeOnFailure([&] {
    _pStorage = new Storage(pcPath, W4_MODE_READ, 0);
    OpenStreams();
  });
}

XStgNode::XStgNode(XAStream&, uint16_t, XClass* pCls) : XNode(nullptr, pCls), _bChildrenEnumerated(1) {
  XERROR(PC_MODULE_NODE, LINE_NODE_FILING_A, ErrInternalIllegal, PC_FILING);
}

XStgNode::XStgNode(XBStream&, uint16_t, XClass* pCls) : XNode(nullptr, pCls), _bChildrenEnumerated(1) {
  XERROR(PC_MODULE_NODE, LINE_NODE_FILING_B, ErrInternalIllegal, PC_FILING);
}

XStgNode::~XStgNode() {
  if (_pStorage || _pDataStream) ReportInDestructor(PC_MODULE_NODE, LINE_NODE_ERASE);
  ResourcesFree();
}

void XStgNode::CreateStreams(const char* pcExtraName) {
  _pInfoStream = new XBStgStream(*_pStorage, _sInfoName, W4_MODE_CREATE_STREAM, 1);
  _pInfoStream->Release();
  _pDataStream = new XBStgStream(*_pStorage, _sDataName, W4_MODE_CREATE_STREAM, 1);
  _pDataStream->Release();
  if (pcExtraName && *pcExtraName)
    _pExtraStream = new XBStgStream(*_pStorage, _sExtraName, W4_MODE_CREATE_STREAM, 1);
}

void XStgNode::OpenStreams() {
  _pInfoStream = new XBStgStream(*_pStorage, _sInfoName, W4_MODE_READ, 0);
  _pDataStream = new XBStgStream(*_pStorage, _sDataName, W4_MODE_READ, 0);
  if (_sExtraName.wLength() > 0) _pExtraStream = new XBStgStream(*_pStorage, _sExtraName, W4_MODE_READ, 0);
}

void XStgNode::StreamOpen(XBStgStream*& rpStream, const char* pcName, uint32_t w4Mode, int iCreate) {
  if (!rpStream) rpStream = new XBStgStream(*_pStorage, pcName, w4Mode, iCreate);
  else if (!rpStream->bIsOpen()) rpStream->Open(*_pStorage, pcName, w4Mode, iCreate);
}

void XStgNode::ResourcesFree() {
  // The streams first: each writes out its pending bytes while the storage
  // is still open.
  delete _pInfoStream;
  _pInfoStream = nullptr;
  delete _pDataStream;
  _pDataStream = nullptr;
  delete _pExtraStream;
  _pExtraStream = nullptr;
  if (!bIsNone(_pInfo)) DeleteIfAllowed(_pInfo);
  _pInfo = nullptr;
  _bInfoRead = 0;
  delete _pStorage;
  _pStorage = nullptr;
}

// ---------------------------------------------------------------- XObject and Loggable

void XStgNode::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_pStorage : %s", XPtrFormat(_pStorage).pc());
  DebugPrintf("_pInfoStream : %s", XPtrFormat(_pInfoStream).pc());
  DebugPrintf("_pDataStream : %s", XPtrFormat(_pDataStream).pc());
  DebugPrintf("_pExtraStream : %s", XPtrFormat(_pExtraStream).pc());
  DebugPrintf("_sStgName : %s", _sStgName.pcStr());
  DebugPrintf("_sInfoName : %s", _sInfoName.pcStr());
  DebugPrintf("_sDataName : %s", _sDataName.pcStr());
  DebugPrintf("_sExtraName : %s", _sExtraName.pcStr());
  DebugPrintf("_pInfo : %s", XPtrFormat(_pInfo).pc());
  DebugPrintf("_pData : %s", XPtrFormat(_pData).pc());
  DebugPrintf("_bChildrenEnumerated : %d", static_cast<int>(_bChildrenEnumerated));
  DebugPrintf("_bInfoRead : %d", static_cast<int>(_bInfoRead));
  DebugPrintf("_bDataRead : %d", static_cast<int>(_bDataRead));
  PrintTail(pcHeading);
}

void XStgNode::StoreObjData(XBStream&) { XERROR(PC_MODULE_NODE, LINE_NODE_STORE_B, ErrInternalIllegal, PC_FILING); }

void XStgNode::StoreObjData(XAStream&) { XERROR(PC_MODULE_NODE, LINE_NODE_STORE_A, ErrInternalIllegal, PC_FILING); }

int XStgNode::Erase() {
  ResourcesFree();
  return XNode::Erase();
}

uint32_t XStgNode::w4ImageOwnedSize() const {
  return XNode::w4ImageOwnedSize() + LogImageWriter::w4StrgSize(_sStgName) + LogImageWriter::w4StrgSize(_sInfoName) +
         LogImageWriter::w4StrgSize(_sDataName) + LogImageWriter::w4StrgSize(_sExtraName);
}

void XStgNode::ImageOwnedSave(LogImageWriter& rWriter) const {
  XNode::ImageOwnedSave(rWriter);
  rWriter.WriteStrg(_sStgName);
  rWriter.WriteStrg(_sInfoName);
  rWriter.WriteStrg(_sDataName);
  rWriter.WriteStrg(_sExtraName);
}

void XStgNode::ImageOwnedRelease() {
  XNode::ImageOwnedRelease();
  Live live;
  live.pStorage = _pStorage;
  live.pInfoStream = _pInfoStream;
  live.pDataStream = _pDataStream;
  live.pExtraStream = _pExtraStream;
  live.pInfo = _pInfo;
  live.bInfoRead = _bInfoRead;
  LiveKeep(this, live);
  _sStgName.Release();
  _sInfoName.Release();
  _sDataName.Release();
  _sExtraName.Release();
}

void XStgNode::ImageOwnedRestore(LogImageReader& rReader) {
  XNode::ImageOwnedRestore(rReader);
  rReader.ReadStrgInto(_sStgName);
  rReader.ReadStrgInto(_sInfoName);
  rReader.ReadStrgInto(_sDataName);
  rReader.ReadStrgInto(_sExtraName);
  const Live live = LiveTake<Live>(this);
  _pStorage = live.pStorage;
  _pInfoStream = live.pInfoStream;
  _pDataStream = live.pDataStream;
  _pExtraStream = live.pExtraStream;
  _pInfo = live.pInfo;
  _bInfoRead = live.bInfoRead;
}

// ---------------------------------------------------------------- writing

void XStgNode::Store() {
  if (!_pStorage) return;
  // 1. The information record.
  StreamOpen(_pInfoStream, _sInfoName, W4_MODE_REOPEN_WRITE, 0);
  {
    StreamUse use(_pInfoStream);
    if (!bIsNone(_pData)) _pData->StoreObjInfo(*_pInfoStream);
  }
  // 2. The data object.
  StoreData();
  // 3. The storage children that get nodes of their own.
  if (bIsNone(_pData)) return;
  int32_t nOwn = 0;
  for (XObject* p = _pData->pStgFirstChild(); !bIsNone(p); p = p->pStgNextSibling())
    if (p->bOwnStorage()) ++nOwn;
  if (nOwn == 0) return;
  // 4. A child node for each of them, stored and linked in order.
  XStgNode* pPrevious = nullptr;
  int32_t iPosition = 0;
  for (XObject* p = _pData->pStgFirstChild(); !bIsNone(p); p = p->pStgNextSibling(), ++iPosition) {
    if (!p->bOwnStorage()) continue;
    const Strg sName = sSubStorageName(p->sStgName(), iPosition);
    XStgNode* pChild = new XStgNode(p, *this, sName, sName + "i", sName + "d", nullptr);
    try {
      pChild->Store();
    } catch (...) {
      // Linked all the same, so that the node goes with its tree.
      LinkChild(pChild, pPrevious);
      throw;
    }
    LinkChild(pChild, pPrevious);
  }
}

void XStgNode::StoreData() {
  StreamOpen(_pDataStream, _sDataName, W4_MODE_REOPEN_WRITE, 0);
  StreamUse use(_pDataStream);
  XObject* pData = bIsNone(_pData) ? pXNil() : _pData;
  if (bIsRoot()) {
    _pDataStream->StoreObject(pData);
    return;
  }
  const int32_t iPack = iPackSwitch();
  *_pDataStream << static_cast<uint32_t>(iPack);
  if (iPack == 0) {
    _pDataStream->StoreObject(pData);
    return;
  }
  // Packed: the record goes through a packed file, whose bytes follow
  // their length in the data stream.
  TempFile temp;
  {
    XBZFStream packed(temp.pc(), ZFStream::ZF_WRITE);
    packed.StgStreamSet(_pDataStream);
    packed.SetParams(iPackLevel(), iPackParam());
    packed.StoreObject(pData);
    packed.Close();
  }
  XBFStream file(temp.pc(), FStream::FS_READ);
  const uint64_t w8Length = file.w8Remaining();
  if (w8Length > UINT32_MAX) XStream::FatalWriteError("packed data too long for a storage node");
  *_pDataStream << static_cast<uint32_t>(w8Length);
  std::vector<char> aBlock(W4_COPY_BLOCK);
  for (uint64_t w8Left = w8Length; w8Left > 0;) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(w8Left, W4_COPY_BLOCK));
    file.ReadRaw(aBlock.data(), n);
    _pDataStream->WriteRaw(aBlock.data(), n);
    w8Left -= n;
  }
}

void XStgNode::LinkChild(XStgNode* pChild, XStgNode*& rpPrevious) {
  if (!rpPrevious) pChild->SetParent(this);
  else InsertChildAfter(pChild, rpPrevious);
  rpPrevious = pChild;
}

// ---------------------------------------------------------------- reading

XObject* XStgNode::pInfo() {
  if (_bInfoRead) return _pInfo;
  if (!_pStorage) return nullptr;
  StreamOpen(_pInfoStream, _sInfoName, W4_MODE_READ, 0);
  XObject* p = nullptr;
  {
    StreamUse use(_pInfoStream);
    p = _pInfoStream->ReadObj(XObjInfo::ClassObj());
  }
  _pInfo = p;
  _bInfoRead = 1;
  return p;
}

XObject* XStgNode::pObject() {
  if (_bDataRead) return _pData;
  if (!_pStorage) return nullptr;
  _pData = pReadData();
  _bDataRead = 1;
  return _pData;
}

XObject* XStgNode::pReadData() {
  // The version of the sub-storage tells whether a pack flag comes first;
  // the root's data stream never has one.
  const uint16_t w2Version = pParent() ? ApplicVersion(_pStorage->rVersion().pcStr()).w2Major() : 0;
  StreamOpen(_pDataStream, _sDataName, W4_MODE_READ, 0);
  StreamUse use(_pDataStream);
  if (w2Version <= 2) return _pDataStream->ReadObj(XObject::ClassObj());
  uint32_t w4Flag = 0;
  *_pDataStream >> w4Flag;
  if (w4Flag == 0) return _pDataStream->ReadObj(XObject::ClassObj());
  uint32_t w4Length = 0;
  *_pDataStream >> w4Length;
  // A length beyond what the storage stream still holds is refused before
  // anything is copied.
  _pDataStream->CountCheck(w4Length, 1, "packed data bytes");
  // The packed bytes are copied block by block, never allocated at once.
  TempFile temp;
  {
    XBFStream file(temp.pc(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    std::vector<char> aBlock(W4_COPY_BLOCK);
    for (uint32_t w4Left = w4Length; w4Left > 0;) {
      const uint32_t n = std::min(w4Left, W4_COPY_BLOCK);
      _pDataStream->ReadRaw(aBlock.data(), n);
      file.WriteRaw(aBlock.data(), n);
      w4Left -= n;
    }
    file.Flush();
  }
  XBZFStream packed(temp.pc(), ZFStream::ZF_READ);
  packed.StgStreamSet(_pDataStream);
  return packed.ReadObj(XObject::ClassObj());
}

XStgNode* XStgNode::pFirstChildNode() {
  if (_bChildrenEnumerated || !_pStorage) return dynamic_cast<XStgNode*>(pFirstChild());
  // The sub-storages that are nodes: no other element kinds, and (the
  // class having a version above 1) no sub-storage of another type.
  std::vector<std::string> aNames;
  {
    StorageIterator it(*_pStorage);
    for (; !it.bAtEnd(); it.Next()) {
      if (it.eKind() != StorageIterator::KIND_STORAGE) continue;
      if (ClassObj()->w2Version() > 1) {
        const Strg sType = it.sElementTypeName();
        if (sType.wLength() > 0 && !(sType == pcTypeText())) continue;
      }
      aNames.emplace_back(it.rName().pcStr());
    }
  }
  // The storage lists its elements in the order of the file format; the
  // children come back in the order they were written (their positions).
  std::stable_sort(aNames.begin(), aNames.end(), [](const std::string& a, const std::string& b) {
    const int64_t ia = iPositionOf(a);
    const int64_t ib = iPositionOf(b);
    return (ia < 0 ? INT64_MAX : ia) < (ib < 0 ? INT64_MAX : ib);
  });
  // All children are made before any is linked: a damaged sub-storage
  // leaves the node as it was, and a later call tries again.
  std::vector<XStgNode*> aChildren;
  try {
    for (const std::string& sName : aNames) {
      const std::string sInfo = sName + "i";
      const std::string sData = sName + "d";
      aChildren.push_back(new XStgNode(*this, sName.c_str(), sInfo.c_str(), sData.c_str(), nullptr));
    }
  } catch (...) {
    for (XStgNode* p : aChildren) DeleteIfAllowed(p);
    throw;
  }
  XStgNode* pPrevious = nullptr;
  for (XStgNode* p : aChildren) LinkChild(p, pPrevious);
  _bChildrenEnumerated = 1;
  return dynamic_cast<XStgNode*>(pFirstChild());
}

XStgNode* XStgNode::pNextChildNode() const { return dynamic_cast<XStgNode*>(pNextSibling()); }

void XStgNode::AttachTo(XObject* pParentData, XObject* pAfter) {
  if (_bAttached || bIsNone(pParentData) || bIsNone(_pData)) return;
  pParentData->pAddStgChildAfter(_pData, pAfter);
  _bAttached = 1;
}

void XStgNode::LoadWithAncestors() {
  std::vector<XStgNode*> aChain;
  for (XStgNode* p = this; p; p = dynamic_cast<XStgNode*>(p->pParent())) aChain.push_back(p);
  for (auto it = aChain.rbegin(); it != aChain.rend(); ++it) {
    XStgNode* pNode = *it;
    pNode->pInfo();
    pNode->pObject();
    if (XStgNode* pUp = dynamic_cast<XStgNode*>(pNode->pParent())) pNode->AttachTo(pUp->pObject(), nullptr);
  }
}

void XStgNode::LoadSubtree() {
  pInfo();
  XObject* pData = pObject();
  XObject* pPrevious = nullptr;
  for (XStgNode* pChild = pFirstChildNode(); pChild; pChild = pChild->pNextChildNode()) {
    pChild->pInfo();
    XObject* pChildData = pChild->pObject();
    pChild->AttachTo(pData, pPrevious);
    if (!bIsNone(pChildData)) pPrevious = pChildData;
    pChild->LoadSubtree();
  }
}

// ---------------------------------------------------------------- walks

int XStgNode::ForStgChildren(XStgNodeWalkFn pfn, void* pData) {
  if (!pfn) return 2;
  XStgNode* pChild = pFirstChildNode();
  while (pChild) {
    XStgNode* pNext = pChild->pNextChildNode();
    const int iResult = pfn(pChild, pData);
    if (iResult != 2) return iResult;
    pChild = pNext;
  }
  return 2;
}

int XStgNode::ForStgSubtree(XStgNodeWalkFn pfn, void* pData, int bIncludeSelf) {
  if (!pfn) return 2;
  if (bIncludeSelf) {
    const int iResult = pfn(this, pData);
    if (iResult != 2) return iResult;
  }
  int iResult = ForStgChildren(pfn, pData);
  if (iResult != 2) return iResult;
  XStgNode* pChild = pFirstChildNode();
  while (pChild) {
    XStgNode* pNext = pChild->pNextChildNode();
    iResult = pChild->ForStgSubtree(pfn, pData, 0);
    if (iResult != 2) return iResult;
    pChild = pNext;
  }
  return 2;
}

int XStgNode::ForStgAncestors(XStgNodeWalkFn pfn, void* pData, int bIncludeSelf) {
  if (!pfn) return 2;
  if (bIncludeSelf) {
    const int iResult = pfn(this, pData);
    if (iResult != 2) return iResult;
  }
  // Up the parent chain; a root's parent is the nil node, where it ends.
  for (XNode* p = pParent(); p; p = p->pParent()) {
    XStgNode* pNode = dynamic_cast<XStgNode*>(p);
    if (!pNode) break;
    const int iResult = pfn(pNode, pData);
    if (iResult != 2) return iResult;
  }
  return 2;
}

// ---------------------------------------------------------------- extra stream

void XStgNode::StoreExtra(XObject* pObject, int bForget) { ExtraStore(_pExtraStream, pObject, bForget); }

XObject* XStgNode::pReadExtra() { return pExtraRead(_pExtraStream); }

// ================================================================ XStgNodeRoot

XStgNodeRoot::XStgNodeRoot(XObject* pData, const char* pcPath, const char* pcInfoName, const char* pcDataName,
                           const char* pcExtraName, const char* pcRootName, XClass* pCls)
    : XStgNode(pData, pcPath, pcInfoName, pcDataName, pcExtraName, pCls), _sRootName(pcRootName) {
  RootStreamOpen(W4_MODE_CREATE_STREAM, 1);
}

XStgNodeRoot::XStgNodeRoot(const char* pcPath, const char* pcInfoName, const char* pcDataName,
                           const char* pcExtraName, const char* pcRootName, XClass* pCls)
    : XStgNode(pcPath, pcInfoName, pcDataName, pcExtraName, pCls), _sRootName(pcRootName) {
  RootStreamOpen(W4_MODE_READ, 0);
}

XStgNodeRoot::XStgNodeRoot(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XStgNode(rStream, w2Version, pCls) {
  XERROR(PC_MODULE_ROOT, LINE_ROOT_FILING_A, ErrInternalIllegal, PC_FILING);
}

XStgNodeRoot::XStgNodeRoot(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XStgNode(rStream, w2Version, pCls) {
  XERROR(PC_MODULE_ROOT, LINE_ROOT_FILING_B, ErrInternalIllegal, PC_FILING);
}

XStgNodeRoot::~XStgNodeRoot() {
  if (_pRootStream) ReportInDestructor(PC_MODULE_ROOT, LINE_ROOT_ERASE);
  RootStreamFree();
}

void XStgNodeRoot::RootStreamOpen(uint32_t w4Mode, int iCreate) {
  if (!pStorage() || _sRootName.wLength() == 0) return;
  FreeOnFailure([&] { _pRootStream = new XBStgStream(*pStorage(), _sRootName, w4Mode, iCreate); });
}

void XStgNodeRoot::RootStreamFree() {
  delete _pRootStream;
  _pRootStream = nullptr;
}

void XStgNodeRoot::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_pRootStream : %s", XPtrFormat(_pRootStream).pc());
  DebugPrintf("_sRootName : %s", _sRootName.pcStr());
  PrintTail(pcHeading);
}

void XStgNodeRoot::StoreObjData(XBStream&) {
  XERROR(PC_MODULE_ROOT, LINE_ROOT_STORE_B, ErrInternalIllegal, PC_FILING);
}

void XStgNodeRoot::StoreObjData(XAStream&) {
  XERROR(PC_MODULE_ROOT, LINE_ROOT_STORE_A, ErrInternalIllegal, PC_FILING);
}

int XStgNodeRoot::Erase() {
  RootStreamFree();
  return XStgNode::Erase();
}

uint32_t XStgNodeRoot::w4ImageOwnedSize() const {
  return XStgNode::w4ImageOwnedSize() + LogImageWriter::w4StrgSize(_sRootName);
}

void XStgNodeRoot::ImageOwnedSave(LogImageWriter& rWriter) const {
  XStgNode::ImageOwnedSave(rWriter);
  rWriter.WriteStrg(_sRootName);
}

void XStgNodeRoot::ImageOwnedRelease() {
  XStgNode::ImageOwnedRelease();
  Live live;
  live.pRootStream = _pRootStream;
  LiveKeep(this, live);
  _sRootName.Release();
}

void XStgNodeRoot::ImageOwnedRestore(LogImageReader& rReader) {
  XStgNode::ImageOwnedRestore(rReader);
  rReader.ReadStrgInto(_sRootName);
  _pRootStream = LiveTake<Live>(this).pRootStream;
}

void XStgNodeRoot::StoreRootExtra(XObject* pObject, int bForget) { ExtraStore(_pRootStream, pObject, bForget); }

XObject* XStgNodeRoot::pReadRootExtra() { return pExtraRead(_pRootStream); }

// ================================================================ XStgProxy

XStgProxy::XStgProxy(const char* pcPath, const char* pcInfoName, const char* pcDataName, const char* pcExtraName,
                     const char* pcRootName, XClass* pCls)
    : XObject(pCls), _sPath(pcPath) {
  _pRoot = new XStgNodeRoot(pcPath, pcInfoName, pcDataName, pcExtraName, pcRootName);
}

XStgProxy::XStgProxy(XObject* pData, const char* pcPath, const char* pcInfoName, const char* pcDataName,
                     const char* pcExtraName, const char* pcRootName, XClass* pCls)
    : XObject(pCls), _sPath(pcPath) {
  _pRoot = new XStgNodeRoot(pData, pcPath, pcInfoName, pcDataName, pcExtraName, pcRootName);
}

XStgProxy::XStgProxy(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
  XERROR(PC_MODULE_PROXY, LINE_PROXY_FILING_A, ErrInternalIllegal, PC_FILING);
}

XStgProxy::XStgProxy(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
  XERROR(PC_MODULE_PROXY, LINE_PROXY_FILING_B, ErrInternalIllegal, PC_FILING);
}

XStgProxy::~XStgProxy() {
  if (_pRoot || _sPath.wLength() > 0) ReportInDestructor(PC_MODULE_PROXY, LINE_PROXY_ERASE);
  DeleteIfAllowed(_pRoot);
  _pRoot = nullptr;
}

void XStgProxy::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_pRoot : %s", XPtrFormat(_pRoot).pc());
  DebugPrintf("_sPath : %s", _sPath.pcStr());
  PrintTail(pcHeading);
}

void XStgProxy::StoreObjData(XBStream&) {
  XERROR(PC_MODULE_PROXY, LINE_PROXY_STORE_B, ErrInternalIllegal, PC_FILING);
}

void XStgProxy::StoreObjData(XAStream&) {
  XERROR(PC_MODULE_PROXY, LINE_PROXY_STORE_A, ErrInternalIllegal, PC_FILING);
}

int XStgProxy::Erase() {
  DeleteIfAllowed(_pRoot);
  _pRoot = nullptr;
  _sPath = "";
  return XObject::Erase();
}

uint32_t XStgProxy::w4ImageOwnedSize() const {
  return XObject::w4ImageOwnedSize() + LogImageWriter::w4StrgSize(_sPath);
}

void XStgProxy::ImageOwnedSave(LogImageWriter& rWriter) const {
  XObject::ImageOwnedSave(rWriter);
  rWriter.WriteStrg(_sPath);
}

void XStgProxy::ImageOwnedRelease() {
  XObject::ImageOwnedRelease();
  Live live;
  live.pRoot = _pRoot;
  LiveKeep(this, live);
  _sPath.Release();
}

void XStgProxy::ImageOwnedRestore(LogImageReader& rReader) {
  XObject::ImageOwnedRestore(rReader);
  rReader.ReadStrgInto(_sPath);
  _pRoot = LiveTake<Live>(this).pRoot;
}

void XStgProxy::Store() {
  if (_pRoot) _pRoot->Store();
}

XObject* XStgProxy::pLoadNode(XStgNode* pNode) {
  const int iResult = pNode ? pNode->ForAncestorsOfClass(XStgNode::ClassObj(), &IsProxyRoot, static_cast<XNode*>(_pRoot)) : 1;
  if (iResult != 3) XERROR(PC_MODULE_PROXY, LINE_PROXY_UNKNOWN_NODE, ErrInternalPreCondition, "unknown node");
  if (!pNode) return nullptr;
  pNode->LoadWithAncestors();
  pNode->LoadSubtree();
  return pNode->pObject();
}

XObject* XStgProxy::pLoadAll() {
  if (!_pRoot) return nullptr;
  _pRoot->LoadSubtree();
  return _pRoot->pObject();
}
