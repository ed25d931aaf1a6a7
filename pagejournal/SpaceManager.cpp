#include "pagejournal/SpaceManager.h"

#include <unistd.h>

#include "pagejournal/BlockAllocator.h"
#include "platform/os/Process.h"

namespace transaction {

std::atomic<SpaceManager*> SpaceManager::s_pManager{nullptr};

SpaceManager& SpaceManager::Instance() {
  static SpaceManager s_Manager;
  return s_Manager;
}

SpaceManager::SpaceManager()
    : _pBackup(ChooseBackupManager(BackupSettingsFile(platform::os::ProgramPath()))) {
  s_pManager.store(this, std::memory_order_release);
}

SpaceManager::~SpaceManager() {
  // From here on the fault handler passes every fault on.
  s_pManager.store(nullptr, std::memory_order_release);
  _pBackup->Shutdown();
  // The process is ending: each space gives its whole address range back at
  // once with its record.
  _mapArenas.clear();
  for (Space* pSpace : _setSpaces) delete pSpace;
  _setSpaces.clear();
}

std::unique_ptr<BackupManagerImpl> SpaceManager::ReplaceBackupManager(
    std::unique_ptr<BackupManagerImpl> p) {
  _pBackup.swap(p);
  return p;
}

Space* SpaceManager::SpaceOfAddress(const void* p) const {
  const auto nAddress = reinterpret_cast<std::uintptr_t>(p);
  auto it = _mapArenas.upper_bound(nAddress);
  if (it == _mapArenas.begin()) return nullptr;
  --it;
  Space* pSpace = it->second;
  if (!pSpace->arena.bContains(p)) return nullptr;
  return pSpace->arena.bPageMapped(pSpace->arena.OffsetOf(p)) ? pSpace : nullptr;
}

Space* SpaceManager::CreateSpace(int iBootstrap, int iStateLimit) {
  auto pSpace = std::make_unique<Space>(++_nLastSpaceNumber, iStateLimit);
  if (!pSpace->arena.bValid()) return nullptr;
  Space* p = pSpace.release();
  _setSpaces.insert(p);
  _mapArenas[reinterpret_cast<std::uintptr_t>(p->arena.Base())] = p;
  if (iBootstrap && Open(*p) == TRANSACTION_OK) {
    // The allocator's empty records become the base content of the space,
    // which no undo reaches.
    BuildAllocator(*p);
    Commit(*p);
    TruncateUndo(*p);
  }
  return p;
}

void SpaceManager::GiveBackRegion(Space& rSpace, uint32_t nRegion) {
  auto it = rSpace.arena.Regions().find(nRegion);
  if (it == rSpace.arena.Regions().end()) return;
  if (rSpace.nAllocatorRecord >= nRegion && rSpace.nAllocatorRecord - nRegion < it->second) {
    rSpace.nAllocatorRecord = rSpace.nBlockHeap = rSpace.nRegionPool = 0;
  }
  rSpace.arena.GiveBack(nRegion);
}

void SpaceManager::GiveBackRegions(Space& rSpace, const TransactionState& rState) {
  for (const auto& [nRegion, nBytes] : rState.mapRegions) GiveBackRegion(rSpace, nRegion);
}

void SpaceManager::ClearLists(Space& rSpace) {
  for (auto* pList : {&rSpace.redo, &rSpace.undo, &rSpace.retired}) {
    for (TransactionState& rState : *pList) {
      GiveBackRegions(rSpace, rState);
      _pBackup->ReleaseState(rState);
    }
    pList->clear();
  }
}

int SpaceManager::Clear(Space& rSpace) {
  if (rSpace.bOpen) return TRANSACTION_IS_OPEN;
  ClearLists(rSpace);
  // Regions that no state records any more (taken by cancelled transactions,
  // or by states dropped when the history was cleared) go as well.
  rSpace.arena.GiveBackAll();
  rSpace.nAllocatorRecord = rSpace.nBlockHeap = rSpace.nRegionPool = 0;
  return TRANSACTION_OK;
}

int SpaceManager::ClearAll() {
  for (Space* pSpace : _setSpaces)
    if (pSpace->bOpen) return TRANSACTION_IS_OPEN;
  for (Space* pSpace : _setSpaces) Clear(*pSpace);
  return TRANSACTION_OK;
}

int SpaceManager::Destroy(Space& rSpace) {
  if (Clear(rSpace) != TRANSACTION_OK) return TRANSACTION_IS_OPEN;
  _mapArenas.erase(reinterpret_cast<std::uintptr_t>(rSpace.arena.Base()));
  _setSpaces.erase(&rSpace);
  delete &rSpace;
  return TRANSACTION_OK;
}

}  // namespace transaction
