// XOpModel: the root of a model tree and the object a model file holds. Its
// children are the model's drawings and spaces; it keeps the active drawing,
// space and sketchboard and owns the layer table.
#pragma once

#include "opengine/opengine/XOpParent.h"

class XOpDraft;
class XOpLayerHandle;
class XOpSketchBoard;
class XOpSkB2;
class XOpSkB3;
class XOpSpace;

class XOpModel : public XOpParent {
  XCLASS_DECLARE(XOpModel, XOpParent)
 public:
  // Build and revision number of this program, written into every model.
  static constexpr int32_t I4_BUILD_NO = 7830;
  static constexpr int32_t I4_REVISION_NO = 205;

  struct ModelState {
    int32_t bReadOnly = 0;
    int32_t i4BuildNo = 0;
    int32_t i4RevisionNo = 0;
    Strg sName;
    XOpSketchBoard* pSkBAct = nullptr;
    XOpLayerHandle* pLayerHandle = nullptr;  // owned
    XOpDraft* pDraftAct = nullptr;
    XOpSpace* pSpaceAct = nullptr;
    int32_t bTemplate = 0;
    void Image(OpImageIo& rIo) {
      rIo(bReadOnly);
      rIo(i4BuildNo);
      rIo(i4RevisionNo);
      rIo(sName);
      rIo(pSkBAct);
      rIo(pLayerHandle);
      rIo(pDraftAct);
      rIo(pSpaceAct);
      rIo(bTemplate);
    }
  };

  // The parameter type of the grid settings, which the model observes.
  static constexpr const char* PC_GRID_TYPE = "XParaGrid2";

  explicit XOpModel(const char* pcName, XClass* pCls = ClassObj());
  XOpModel(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpModel(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XOpModel() override;

  // A change of the grid settings reaches the active sketchboard's grid.
  void Update(XObject* pSender, XUpdatePara* pHint) override;
  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjInfo(XBStream& rStream) override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  const Strg& sStgName() const override;
  void StgNameSet(const char* pcName) override { NameSet(pcName); }
  XObject* pAddStgChildAfter(XObject* pChild, XObject* pAfter) override;
  int AddChild(XOpObject* pChild) override;
  XOpSketchBoard* rSkBGet() override { return _stMod.pSkBAct; }
  int Erase() override;
  void ImageState(OpImageIo& rIo) override {
    XOpParent::ImageState(rIo);
    _stMod.Image(rIo);
  }

  virtual void NameSet(const char* pcName);
  virtual XOpSketchBoard* pSkBByName(const char* pcName, XOpObject** ppParent = nullptr);
  virtual XOpSketchBoard* SkBActSet(XOpSketchBoard* pSkB, int iGridMode);
  virtual XOpSketchBoard* SkBActSetByName(const char* pcName, int iGridMode);
  virtual XOpDraft* DraftActSet(XOpDraft* pDraft);
  virtual XOpDraft* DraftActSetByName(const char* pcName);
  virtual XOpSpace* SpaceActSet(XOpSpace* pSpace);
  virtual XOpDraft* pDraftByName(const char* pcName);
  virtual XOpSpace* pSpaceByName(const char* pcName);
  // Adds a sketchboard under a drawing or space.
  virtual int AddChild(XOpSketchBoard* pSkB, XOpObject* pParent);
  // Removes a space or drawing (not the active one).
  virtual int RemoveChild(XOpObject* pChild);
  // Removes a sketchboard from its drawing or space (not the active one).
  virtual int RemoveChild(XOpSketchBoard* pSkB, XOpObject* pParent);

  void ReadOnlySet(int bReadOnly);
  void TemplateSet(int bTemplate);
  XOpSkB2* pSkB2Act() const;
  XOpSkB3* pSkB3Act() const;
  // Takes the layer table (not logged); with bReplace the old one is erased.
  void LayerHandleSet(XOpLayerHandle* pHandle, int bReplace);
  // Erases the layer table, the active board, drawing and space; a new
  // default layer table.
  void Reset();
  // Clears the model (graphics to dynamic display, the erase interface, the
  // dependents told); 1 when nothing was removed.
  int Clear();

  const Strg& sName() const { return _stMod.sName; }
  XOpSketchBoard* pSkBAct() const { return _stMod.pSkBAct; }
  XOpDraft* pDraftAct() const { return _stMod.pDraftAct; }
  XOpSpace* pSpaceAct() const { return _stMod.pSpaceAct; }
  XOpLayerHandle* pLayerHandle() const { return _stMod.pLayerHandle; }
  int32_t bTemplate() const { return _stMod.bTemplate; }
  int32_t bReadOnly() const { return _stMod.bReadOnly; }
  int32_t i4BuildNo() const { return _stMod.i4BuildNo; }
  int32_t i4RevisionNo() const { return _stMod.i4RevisionNo; }

  // While a compound file is read: takes the model's active-object markers
  // off the subtree of an object just attached somewhere below the model
  // (the nodes are attached from the top down, so drawings and spaces pass
  // their boards on).
  void StgMarksTake(XOpObject* pAttached);

  // A new layer table named by THE_DEFAULT_ROOTLAYER with black, style 0,
  // rank 0, visible, pickable, width 0.
  static XOpLayerHandle* pDefaultLayerHandle();

 private:
  template <class Stream>
  void ReadModel(Stream& rStream);
  void OldSketchBoardsConvert();
  void GridTypeObserve(bool bOn);
  ModelState _stMod;
  bool _bGridObserved = false;  // a dependent of the grid settings (not stored)
};
