// XStgModel: the root object of a model file that is a compound document.
//
// The file's root storage holds the streams "INFO" (the model's information
// record), "MODEL" (this object), "ENV" and "GLOBAL" (the environment the
// workspace layer writes: layer table, parameters, user-object data); the
// model and every storage node below it (drawings, spaces, their drawing,
// construction and solids boards) lie in sub-storages of their own with an
// info and a data stream (kernel/syskernel/xobject/StgNode.h).
//
// Storing writes the whole file beside its final name and renames it over
// the old one only when everything was written, so a failed store leaves the
// old file whole. A load that fails names the stream and the class of the
// node where it failed on the message stack and raises the file kind of the
// program exception; what was read is given up, the file and the models
// already open stay as they were.
#pragma once

#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"

class XBStream;
class XOpModel;
class XOpObject;
class XStgProxy;

class XStgModel : public XObject {
  XCLASS_DECLARE(XStgModel, XObject)
 public:
  // The stream names of the root storage.
  static constexpr const char* PC_INFO = "INFO";
  static constexpr const char* PC_MODEL = "MODEL";
  static constexpr const char* PC_ENV = "ENV";
  static constexpr const char* PC_GLOBAL = "GLOBAL";

  explicit XStgModel(XClass* pCls = ClassObj());
  // For reading the file at the path.
  explicit XStgModel(const char* pcPath);
  // For writing the model into the file at the path.
  XStgModel(XOpModel* pModel, const char* pcPath);
  XStgModel(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XStgModel(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XStgModel(const XStgModel&) = delete;
  XStgModel& operator=(const XStgModel&) = delete;
  ~XStgModel() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  const Strg& sStgName() const override;
  void StoreObjInfo(XBStream& rStream) override;
  XObject* pAddStgChildAfter(XObject* pChild, XObject* pAfter) override;
  XObject* pStgFirstChild() override;
  XObject* pStgNextSibling() override { return nullptr; }
  int Erase() override;

  // Loads the whole model; the caller owns it.
  XOpModel* pLoad();
  // Loads one storage node of the file (with its ancestors and subtree) and
  // answers its object; the node's place and class are reported as for pLoad.
  XObject* pLoadNode(const char* pcStgPath);
  // Stores the model.
  void Store();

  // One object into "ENV" / "GLOBAL" (while storing), one object from them
  // (while loading); with bForget the object leaves the stream's table.
  void EnvStore(XObject* pObject, int bForget);
  XObject* pEnvRead();
  void GlobalStore(XObject* pObject, int bForget);
  XObject* pGlobalRead();

  XOpModel* pModel() const { return _pModel; }
  const Strg& sPath() const { return _sPath; }

  static constexpr const char* PC_MODULE = "cpp\\opengine\\opengine\\src\\XStgModel";

 private:
  void ProxyFree();
  XOpObject* pModelNode() const;
  XOpModel* _pModel = nullptr;
  XStgProxy* _pProxy = nullptr;
  // The file's own model record read by pLoadNode: it only carries the model
  // while the proxy lives and goes with the proxy.
  XStgModel* _pReadStgModel = nullptr;
  Strg _sPath;
};

// Writes the information record of a storage node (its class and storage
// name) into the node's info stream.
void OpStoreObjInfo(XObject* pObject, XBStream& rStream);
