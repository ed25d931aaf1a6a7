// XOpMan: the op manager, the one object through which the program reaches
// the model it works on. It keeps the open models and the current one, and
// eight target objects naming the current model and its active layer table,
// drawing, space, 2D and 3D sketchboards and 2D and 3D groups; windows and
// tools register as dependents of the targets. Its construction is the start
// of the model engine and its erasure the end: the process-wide state of the
// engine is set up and released there.
#pragma once

#include <vector>

#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XObjInfo.h"
#include "opengine/opengine/OpTargets.h"

class XDependLogHandler;
class XLayer;
class XOpDraft;
class XOpGroup;
class XOpLayerHandle;
class XOpModel;
class XOpSketchBoard;
class XOpSkB2;
class XOpSkB2Constr;
class XOpSkB3;
class XOpSpace;

class XOpMan : public XObject {
  XCLASS_DECLARE(XOpMan, XObject)
 public:
  // Starts the model engine with the current model (may be null).
  explicit XOpMan(XOpModel* pModel);
  XOpMan(const XOpMan&) = delete;
  XOpMan& operator=(const XOpMan&) = delete;
  ~XOpMan() override;

  void Print(const char* pcHeading = nullptr) const override;
  // Ends the model engine: the open models, the targets and the handler go.
  int Erase() override;

  // The op manager (null while there is none).
  static XOpMan* pInstance();

  // ---- access (kind 5 of the program exception without a current model
  // where the model itself is read)
  static XOpModel* pModelAct();
  static XOpLayerHandle* pLayerHandle();
  static XOpDraft* pDraftAct();
  // The nil object when there is no active space.
  static XObject* pSpaceAct();
  static XOpSkB2* pSkB2Act();
  static XObject* pSkB3Act();
  static XOpGroup* pGroupAct();
  static XOpGroup* pGroup3Act();
  static XOpSkB2* pSkB2ActDirect();
  static XOpGroup* pGroupActDirect();
  static XTargetObject* pTarget(OpTarget eTarget);
  static XDependLogHandler* pDependLogHandler();
  XLinkList& rModelList() { return _llModels; }

  // ---- models
  int eModelNew(const char* pcName);
  int eModelRemove(const char* pcName, int bDelete);
  XOpModel* pModelByName(const char* pcName);
  int eModelActSet(const char* pcName);
  int eModelActSetQuiet(const char* pcName);
  XOpModel* pModelReplace(XOpModel* pModel);
  // Makes the model current quietly for a while (flag 1) or back (flag 0).
  int eModelSwitch(const char* pcName, int bSwitched);
  int bModelSwitched() const { return _bModelSwitched; }
  void ModelNameSet(const char* pcName);
  // Clears every open model; 1 when each answered 1.
  int bModelsClear();

  // ---- names
  static Strg sDefaultFileName(int bTemplate);
  static int bModelUntitled(XOpModel* pModel);
  // 1 when the name may be given to a new construction plane.
  static int bCPlaneNameOk(const char* pcName, int bQuiet, const std::vector<XOpSkB2Constr*>* pPlanes = nullptr);
  static Strg sUniqueName(const char* pcBase, int bQuiet);

  // ---- debug dumps (the program's debug print)
  // The children of the named model, one line per object and its own dump;
  // 1 when no open model has the name.
  int ModelTreePrint(const char* pcName);
  // "ModelsPrint:" and the open models (with bFull their dumps and trees).
  int ModelsPrint(int bFull);
  // The layer and its sub-layers (with the header line when asked).
  static void LayerPrint(const XLayer* pLayer, int bHeader);

  // ---- saved mark
  void ModelSavedMark();
  int bModelChanged() const;

 private:
  int ModelActSet(const char* pcName, bool bNotify);
  void TargetsRelate(bool bRegister);

  XOpModel* _pModelAct = nullptr;
  XLinkList _llModels;
  XTargetObject* _apTargets[8] = {};
  XDependLogHandler* _pDependLogHandler = nullptr;
  int32_t _iSavedState = 0;
  int32_t _bModelSwitched = 0;
};

// Works on another open model for the life of the object: the named model
// is made current quietly and the model current before comes back at the end.
class OpModelSwitchGuard {
 public:
  explicit OpModelSwitchGuard(const char* pcName, bool bLayerTarget = false);
  ~OpModelSwitchGuard();
  OpModelSwitchGuard(const OpModelSwitchGuard&) = delete;
  OpModelSwitchGuard& operator=(const OpModelSwitchGuard&) = delete;

 private:
  Strg _sPrevious;
  bool _bActive = false;
  bool _bLayerTarget;
};

// Activation of the user's working objects (0 done, 1 refused).
int eSkB2ActSet(XOpModel* pModel, XOpSkB2* pSkB);
int eSkB3ActSet(XOpModel* pModel, XOpSkB3* pSkB);
int eDraftActSet(XOpModel* pModel, XOpDraft* pDraft);
int eSpaceActSet(XOpModel* pModel, XOpSpace* pSpace);
// Removes a 2D sketchboard; the last one of its kind stays (message).
int eSkB2Remove(XOpModel* pModel, XOpSkB2* pSkB);
