// The calls of the model engine into the layers above it.
//
// The model tree calls graphic attributes, conditions, the layer environment
// of compound files, the application's messages and defaults, and the
// display. Those live in folders above this one, so the calls go through one
// interface whose operations do the neutral thing here (nothing, no class,
// "not handled"). The higher layers install their implementation at start-up
// with OpHooksSet; tests install recording fakes.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"

class AttrOwner;
class XAttribute;
class XBStream;
class XClass;
class XObject;
class XOpModel;
class XOpObject;

class OpHooks {
 public:
  virtual ~OpHooks() = default;

  // ---- graphic attributes (display objects of elements)
  // The class of the graphic attributes (matched with derived classes);
  // null while there is none.
  virtual const XClass* pGrfAttClass() { return nullptr; }
  // The attribute removes its display objects from their drawing.
  virtual void GrfRemove(XAttribute* pAtt) { (void)pAtt; }
  // The attribute recomputes and applies its display modes (with redraw).
  virtual void GrfDisplayModesUpdate(XAttribute* pAtt, int bRedraw) {
    (void)pAtt;
    (void)bRedraw;
  }

  // ---- conditions
  // The class of the conditions; null while there is none.
  virtual const XClass* pConditionClass() { return nullptr; }
  // The condition re-evaluates; answers 0 when it does not hold.
  virtual int eConditionReEvaluate(XAttribute* pAtt, int iFlag) {
    (void)pAtt;
    (void)iFlag;
    return 1;
  }

  // ---- the layer environment of storage nodes in compound files
  // Writes the layers used in the node's subtree.
  virtual void LayerEnvStore(XBStream& rStream, XOpObject* pNode) {
    (void)rStream;
    (void)pNode;
  }
  // Reads what LayerEnvStore wrote, before and after the node's children.
  virtual void LayerEnvReadBegin(XBStream& rStream) { (void)rStream; }
  virtual void LayerEnvReadEnd(XBStream& rStream) { (void)rStream; }

  // ---- store markers of compound files (XAttStoreProps by default)
  // The relation a marker stands for: the current board (or target group) of
  // its parent, or the active sketchboard, drawing or space of the model.
  enum StoreMark : int32_t { MARK_CURRENT = 1, MARK_ACTIVE = 2 };
  // Takes the marker of that relation off the object (read and removed): 1
  // when the object carried it, -1 when not.
  virtual int iStoreMarkerTake(XOpObject* pObject, int32_t iMark = MARK_CURRENT);
  // Puts a marker of that relation on the object before it is stored.
  virtual void StoreMarkerSet(XOpObject* pObject, int32_t iMark = MARK_CURRENT);

  // ---- grids of 2D sketchboards (graphic attributes of the display)
  virtual void GridShow(XOpObject* pSkB, int iMode) {
    (void)pSkB;
    (void)iMode;
  }
  virtual void GridRemove(XOpObject* pSkB) { (void)pSkB; }
  // The display objects of the board's graphic attributes and of those of
  // its 2D elements leave their drawing (before the board's plane changes)
  // and come back (after it), each with a redraw request.
  virtual void GrfTakeOut(XOpObject* pSkB) { (void)pSkB; }
  virtual void GrfPutBack(XOpObject* pSkB) { (void)pSkB; }
  // Whether the board carries its grid's display attribute.
  virtual bool bGridShown(XOpObject* pSkB) {
    (void)pSkB;
    return false;
  }
  // The attribute opens its dynamic display (before a model is cleared).
  virtual void GrfDynamicBegin(XAttribute* pAtt) { (void)pAtt; }
  // The erase interface clears the model; answers 0 when nothing was removed.
  virtual int iEraseModelClear(XOpModel* pModel) {
    (void)pModel;
    return 0;
  }
  virtual void GridRedraw(XOpObject* pSkB) { (void)pSkB; }

  // ---- the model-I/O interface of the active module
  // Kind and display state of a drawing sketchboard of a file that did not
  // store them; the display option of an old drawing or space.
  virtual int iIoDraftBoardKind() { return 1; }
  virtual int iIoDraftBoardState() { return 0; }
  virtual int iIoDisplayOption() { return 1; }
  // The application's model hook: builds the default contents of a model
  // (drawing, space, sketchboards) and makes them active.
  virtual void ModelHook(XOpModel* pModel) { (void)pModel; }
  // The application's hook for spaces of files before class version 9.
  virtual void OldSpaceHook(XOpObject* pSpace) { (void)pSpace; }
  // ---- the op manager's calls into the application and the display
  // Start and end of the parts of the model engine that live above it
  // (element-creation defaults, selection lists, symbol lists, auxiliary
  // models of the browsers, workspace manager, 3D constraints).
  virtual void EngineStart(XObject* pOpMan) { (void)pOpMan; }
  virtual void EngineEnd(XObject* pOpMan) { (void)pOpMan; }
  // A sketchboard-change event posted to the actions (old board may be null).
  virtual void SkBChangeEventPost(XOpObject* pOld, XOpObject* pNew, XOpModel* pModel) {
    (void)pOld;
    (void)pNew;
    (void)pModel;
  }
  // The display-update bracket of a quick sketchboard switch.
  virtual void GrfUpdateBegin() {}
  virtual void GrfUpdateEnd() {}
  // The display of a drawing board's elements by its display state: hidden
  // or shown, the two exclusive display marks (1, 2), rebuilt and shown.
  virtual void SubtreeShownSet(XOpObject* pSkB, int bShown) {
    (void)pSkB;
    (void)bShown;
  }
  virtual void DisplayMarkSet(XOpObject* pSkB, int iMark) {
    (void)pSkB;
    (void)iMark;
  }
  virtual void SubtreeRebuildShow(XOpObject* pSkB) { (void)pSkB; }
  // Emphasis of drawing boards: a 2D parametric editing context is open; the
  // option of the display parameters that emphasises the active board.
  virtual bool bParamContextOpen() { return false; }
  virtual bool bEmphasisOption() { return false; }
  // The display of a 2D sketchboard as the active one (flag) or an inactive
  // one: the elements' look, status values, the graphic window.
  virtual void SkB2DisplayActivate(XOpObject* pSkB, int iFlag) {
    (void)pSkB;
    (void)iFlag;
  }
  virtual void SkB2DisplayDeactivate(XOpObject* pSkB) { (void)pSkB; }
  // The pick mode of a 2D sketchboard's drawing (0, 1 or 2; 2 keeps the
  // board out of point picking): setting it keeps the mode before as the
  // previous one; a board without drawing has mode 0 and ignores the set.
  virtual void PickModeSet(XOpObject* pSkB, int iMode) {
    (void)pSkB;
    (void)iMode;
  }
  virtual int iPickModeGet(XOpObject* pSkB) {
    (void)pSkB;
    return 0;
  }
  virtual int iPickModePrevGet(XOpObject* pSkB) {
    (void)pSkB;
    return 0;
  }
  // The directory of new models or templates ("" for the home directory).
  virtual Strg sDefaultModelDir(int bTemplate) {
    (void)bTemplate;
    return Strg();
  }
  // The application's hook for a model opened in place of the current one.
  virtual void ModelOpenHook(XOpModel* pModel) { (void)pModel; }

  // ---- the structured-storage steps of a compound model file (the storage
  // model calls them around loading and storing; the workspace layer writes
  // its environment into "ENV" and "GLOBAL" there).
  enum StgStep : int32_t {
    STG_PRE_LOAD, STG_PRE_LOAD_MODEL, STG_PRE_LOAD_ENV, STG_POST_LOAD_ENV, STG_POST_LOAD_MODEL, STG_POST_LOAD,
    STG_ABORT_LOAD, STG_PRE_STORE, STG_STORE_PARA_FACADE, STG_STORE_LAYER_ENV, STG_STORE_ENV_OBJECTS,
    STG_STORE_UDO_CLASS_EXT, STG_POST_STORE, STG_ABORT_STORE
  };
  virtual void StructStg(StgStep eStep, XObject* pStgModel) {
    (void)eStep;
    (void)pStgModel;
  }
  // The repair of a loaded model; answers the number of references it could
  // not fix.
  virtual int32_t iRepairModel(XObject* pLoaded) {
    (void)pLoaded;
    return 0;
  }

  // ---- text styles (the parameter type "XParaTxtStyle" and the text style
  // "XTxtStyle" of the display live above)
  // A new text-style parameter with the style's name and values and the
  // current and default fonts; it joins its type. Null while there is none.
  virtual XObject* pTxtStyleParaNew(XObject* pStyle) {
    (void)pStyle;
    return nullptr;
  }
  // A new text style with default values (class "XTxtStyle").
  virtual XObject* pTxtStyleNew() { return nullptr; }
  // Fills the style from the parameter; the parameter takes the style's values.
  virtual void TxtStyleFill(XObject* pPara, XObject* pStyle) {
    (void)pPara;
    (void)pStyle;
  }
  virtual void TxtStyleTake(XObject* pPara, XObject* pStyle) {
    (void)pPara;
    (void)pStyle;
  }
  // The scratch parameters (made or reset) and the release of the cached
  // fonts and edit objects.
  virtual void TxtStyleScratchInit() {}
  virtual void TxtStyleCachesRelease() {}

  // Binary stores beside a solids sketchboard, a space and a model ("Textures",
  // "SceneGraph", "Images", "Embedded"): written and read in structured
  // storages only.
  virtual void SideStore(XBStream& rStream, XObject* pOwner, const char* pcStore) {
    (void)rStream;
    (void)pOwner;
    (void)pcStore;
  }
  virtual void SideRead(XBStream& rStream, XObject* pOwner, const char* pcStore) {
    (void)rStream;
    (void)pOwner;
    (void)pcStore;
  }
};

// The installed hooks (the neutral ones while none are installed).
OpHooks& rOpHooks();
// Installs the hooks (null: the neutral ones); returns the previous ones.
OpHooks* OpHooksSet(OpHooks* pHooks);
