#include "opengine/opengine/XStgModel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/StgNode.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XObjInfo.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/OpMessages.h"
#include "opengine/opengine/XAttStoreProps.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpObject.h"

XCLASS_DEFINE_FULL(XStgModel, "XStgModel", XObject, 1, XCLASS_READERS(XStgModel), 1);

void OpStoreObjInfo(XObject* pObject, XBStream& rStream) {
  auto* pInfo = new XObjInfo(pObject);
  rStream.StoreObject(pInfo);
  rStream.ForgetObject(pInfo);
  DeleteIfAllowed(pInfo);
}

XStgModel::XStgModel(XClass* pCls) : XObject(pCls) {}

XStgModel::XStgModel(const char* pcPath) : XObject(ClassObj()), _sPath(pcPath) {}

XStgModel::XStgModel(XOpModel* pModel, const char* pcPath) : XObject(ClassObj()), _pModel(pModel), _sPath(pcPath) {}

XStgModel::XStgModel(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}

XStgModel::XStgModel(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}

XStgModel::~XStgModel() {
  if (_pProxy) XERROR(PC_MODULE, 1, ErrInternalPreCondition, "XStgModel::~XStgModel:\tErase not called");
}

void XStgModel::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XObject::Print(nullptr);
  DebugPrintf("# XStgModel");
  DebugDumpEnd(pcHeading);
}

void XStgModel::StoreObjData(XBStream& rStream) { XObject::StoreObjData(rStream); }
void XStgModel::StoreObjData(XAStream& rStream) { XObject::StoreObjData(rStream); }

const Strg& XStgModel::sStgName() const {
  static const Strg* const s_p = new Strg("Global");
  return *s_p;
}

void XStgModel::StoreObjInfo(XBStream& rStream) {
  if (_pModel) OpStoreObjInfo(_pModel, rStream);
}

XObject* XStgModel::pAddStgChildAfter(XObject* pChild, XObject*) {
  if (!pChild || !pChild->bIsKindOf(XOpModel::ClassObj()))
    XERROR(PC_MODULE, 2, ErrInternalIllegal, "filing not implemented");
  _pModel = dynamic_cast<XOpModel*>(pChild);
  return pChild;
}

XObject* XStgModel::pStgFirstChild() { return _pModel; }

XOpObject* XStgModel::pModelNode() const { return _pModel; }

void XStgModel::ProxyFree() {
  if (XStgModel* pRead = _pReadStgModel) {
    _pReadStgModel = nullptr;
    pRead->_pModel = nullptr;
    DeleteIfAllowed(pRead);
  }
  if (XStgProxy* p = _pProxy) {
    _pProxy = nullptr;
    DeleteIfAllowed(p);
  }
}

int XStgModel::Erase() {
  ProxyFree();
  return XObject::Erase();
}

void XStgModel::EnvStore(XObject* pObject, int bForget) {
  if (_pProxy && _pProxy->pRoot()) _pProxy->pRoot()->StoreExtra(pObject, bForget);
}
XObject* XStgModel::pEnvRead() { return _pProxy && _pProxy->pRoot() ? _pProxy->pRoot()->pReadExtra() : nullptr; }
void XStgModel::GlobalStore(XObject* pObject, int bForget) {
  if (_pProxy && _pProxy->pRoot()) _pProxy->pRoot()->StoreRootExtra(pObject, bForget);
}
XObject* XStgModel::pGlobalRead() {
  return _pProxy && _pProxy->pRoot() ? _pProxy->pRoot()->pReadRootExtra() : nullptr;
}

namespace {

// The node being read and what its information record says of its object.
struct ReadPlace {
  Strg sStream;
  Strg sClass;
  // Every object read, in the order read: until they are linked into one
  // tree nobody else owns them.
  std::vector<XObject*> aRead;
};

void ReadObjectsFree(ReadPlace& rPlace) {
  for (auto it = rPlace.aRead.rbegin(); it != rPlace.aRead.rend(); ++it) DeleteIfAllowed(*it);
  rPlace.aRead.clear();
}

int ReadNodeFn(XStgNode* pNode, void* pData) {
  auto* pPlace = static_cast<ReadPlace*>(pData);
  pPlace->sClass = "";
  pPlace->sStream = pNode->bIsRoot() ? Strg(XStgModel::PC_INFO) : pNode->rStgName() + "/" + pNode->rInfoName();
  if (auto* pInfo = dynamic_cast<XObjInfo*>(pNode->pInfo())) pPlace->sClass = pInfo->ObjClsName;
  pPlace->sStream = pNode->bIsRoot() ? Strg(XStgModel::PC_MODEL) : pNode->rStgName() + "/" + pNode->rDataName();
  XObject* pObject = pNode->pObject();
  if (pObject && !pObject->bIsNil() && std::find(pPlace->aRead.begin(), pPlace->aRead.end(), pObject) == pPlace->aRead.end())
    pPlace->aRead.push_back(pObject);
  return 2;
}

}  // namespace

XOpModel* XStgModel::pLoad() {
  OpHooks& rHooks = rOpHooks();
  ReadPlace place;
  XOpModel* pModel = nullptr;
  try {
    rHooks.StructStg(OpHooks::STG_PRE_LOAD, this);
    rHooks.StructStg(OpHooks::STG_PRE_LOAD_MODEL, this);
    place.sStream = _sPath;
    _pProxy = new XStgProxy(_sPath, PC_INFO, PC_MODEL, PC_ENV, PC_GLOBAL);
    rHooks.StructStg(OpHooks::STG_PRE_LOAD_ENV, this);
    // Every node is read on its own first, so that a failure names its place.
    if (XStgNodeRoot* pRoot = _pProxy->pRoot()) pRoot->ForStgSubtree(&ReadNodeFn, &place, 1);
    place.sStream = "";
    auto* pRead = dynamic_cast<XStgModel*>(_pProxy->pLoadAll());
    place.aRead.clear();  // linked below the file's model record
    pModel = pRead ? pRead->_pModel : nullptr;
    if (pRead && pRead != this) {
      pRead->_pModel = nullptr;
      DeleteIfAllowed(pRead);
    }
    if (!pModel) {
      place.sStream = PC_MODEL;
      place.sClass = "XOpModel";
      rMsgStack().Push(PC_MODULE, 3, "the file holds no model");
      RaiseFileException(FILE_ERR_READ);
    }
    _pModel = pModel;
    rHooks.StructStg(OpHooks::STG_POST_LOAD_ENV, this);
    rHooks.StructStg(OpHooks::STG_POST_LOAD_MODEL, this);
    rHooks.StructStg(OpHooks::STG_POST_LOAD, this);
  } catch (Exception* pExc) {
    if (place.sStream.wLength())
      rMsgStack().Push(PC_MODULE, 4, "#s##s#: stream '#s#', class '#s#'", ErrLoadModelData.pcMsg(), _sPath.pcStr(),
                       place.sStream.pcStr(), place.sClass.wLength() ? place.sClass.pcStr() : "?");
    if (pExc->bIsKind(EXC_FILE)) rHooks.StructStg(OpHooks::STG_ABORT_LOAD, this);
    ProxyFree();
    ReadObjectsFree(place);
    _pModel = nullptr;
    throw;
  }
  ProxyFree();
  if (rHooks.iRepairModel(pModel) != 0)
    XERROR(PC_MODULE, 5, ErrInternalInconsistent, "XStgModel::pLoad:\tcouldn't fix all open references");
  return pModel;
}

// The node is named by the path of its sub-storage names below the root
// ("PART_0/WORKING_SPACE_1"); an empty path names the root.
XObject* XStgModel::pLoadNode(const char* pcStgPath) {
  OpHooks& rHooks = rOpHooks();
  ReadPlace place;
  XObject* pObject = nullptr;
  bool bFreshProxy = false;
  try {
    rHooks.StructStg(OpHooks::STG_PRE_LOAD, this);
    place.sStream = _sPath;
    // Objects read by an earlier call on the same proxy are the caller's.
    bFreshProxy = !_pProxy;
    if (!_pProxy) _pProxy = new XStgProxy(_sPath, PC_INFO, PC_MODEL, PC_ENV, PC_GLOBAL);
    rHooks.StructStg(OpHooks::STG_PRE_LOAD_ENV, this);
    XStgNode* pNode = _pProxy->pRoot();
    std::string sRest = pcStgPath ? pcStgPath : "";
    while (pNode && !sRest.empty()) {
      const size_t n = sRest.find('/');
      const std::string sName = sRest.substr(0, n);
      sRest = n == std::string::npos ? "" : sRest.substr(n + 1);
      XStgNode* pChild = pNode->pFirstChildNode();
      while (pChild && !(pChild->rStgName() == sName.c_str())) pChild = pChild->pNextChildNode();
      pNode = pChild;
    }
    if (!pNode) {
      rMsgStack().Push(PC_MODULE, 8, "no storage node '#s#'", pcStgPath ? pcStgPath : "");
      RaiseFileException(FILE_ERR_OPEN);
    }
    pNode->ForStgAncestors(&ReadNodeFn, &place, 1);
    pNode->ForStgSubtree(&ReadNodeFn, &place, 1);
    place.sStream = "";
    pObject = _pProxy->pLoadNode(pNode);
    place.aRead.clear();  // linked into the tree the node lies in
    if (auto* pRead = dynamic_cast<XStgModel*>(_pProxy->pRoot()->pObject()); pRead && pRead != this)
      _pReadStgModel = pRead;
    // The model the node lies in, when it was loaded with it.
    for (XOpObject* p = XOpObject::pAsOpObject(pObject); p && !_pModel; p = p->pXOpParent())
      _pModel = dynamic_cast<XOpModel*>(p);
    rHooks.StructStg(OpHooks::STG_POST_LOAD_ENV, this);
    rHooks.StructStg(OpHooks::STG_POST_LOAD, this);
  } catch (Exception* pExc) {
    if (place.sStream.wLength())
      rMsgStack().Push(PC_MODULE, 9, "#s##s#: stream '#s#', class '#s#'", ErrLoadModelData.pcMsg(), _sPath.pcStr(),
                       place.sStream.pcStr(), place.sClass.wLength() ? place.sClass.pcStr() : "?");
    if (pExc->bIsKind(EXC_FILE)) rHooks.StructStg(OpHooks::STG_ABORT_LOAD, this);
    ProxyFree();
    if (bFreshProxy) ReadObjectsFree(place);
    throw;
  }
  if (rHooks.iRepairModel(pObject) != 0)
    XERROR(PC_MODULE, 10, ErrInternalInconsistent, "couldn't fix all open references");
  return pObject;
}

// The file is written beside its final name and renamed over the old one
// once it is complete; a failure removes the unfinished file. A failure
// without an exception kind is a failed write too: the caller must not
// believe the file was written.
void XStgModel::Store() {
  OpHooks& rHooks = rOpHooks();
  // Beside the file, with its extension (the file type stamps the storage).
  std::string sTempPath = _sPath.pcStr();
  const size_t nSlash = sTempPath.find_last_of('/');
  const size_t nDot = sTempPath.find_last_of('.');
  sTempPath.insert(nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash) ? nDot : sTempPath.size(),
                   "~kv");
  const Strg sTemp(sTempPath);
  XUnlink(sTemp.pcStr());
  try {
    try {
      rHooks.StructStg(OpHooks::STG_PRE_STORE, this);
      _pProxy = new XStgProxy(this, sTemp, PC_INFO, PC_MODEL, PC_ENV, PC_GLOBAL);
      rHooks.StructStg(OpHooks::STG_STORE_PARA_FACADE, this);
      rHooks.StructStg(OpHooks::STG_STORE_LAYER_ENV, this);
      _pProxy->Store();
      XAttStoreProps::ClearSubtree(pModelNode());
      rHooks.StructStg(OpHooks::STG_STORE_ENV_OBJECTS, this);
      rHooks.StructStg(OpHooks::STG_STORE_UDO_CLASS_EXT, this);
      rHooks.StructStg(OpHooks::STG_POST_STORE, this);
      ProxyFree();
    } catch (Exception*) {
      throw;
    } catch (...) {
      rMsgStack().Push(PC_MODULE, 6, "can't write '#s#'", _sPath.pcStr());
      RaiseFileException(FILE_ERR_WRITE);
    }
    if (XRename(sTemp.pcStr(), _sPath.pcStr()) != 0) {
      rMsgStack().Push(PC_MODULE, 7, "can't write '#s#'", _sPath.pcStr());
      RaiseFileException(FILE_ERR_WRITE);
    }
  } catch (Exception* pExc) {
    if (pExc->bIsKind(EXC_FILE)) rHooks.StructStg(OpHooks::STG_ABORT_STORE, this);
    XAttStoreProps::ClearSubtree(pModelNode());
    ProxyFree();
    XUnlink(sTemp.pcStr());
    throw;
  }
}
