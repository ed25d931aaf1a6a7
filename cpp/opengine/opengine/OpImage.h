// Undo images of the model-tree classes.
//
// Every model-tree class keeps the fields it adds in one state record of its
// own (`XOpObject::ObjectState`, `XOpSketchBoard::SketchBoardState`, ...).
// The undo image of an object is a typed copy of these records, written field
// by field into a log-memory block and read back the same way: plain values
// and pointers as their bytes, texts as a length and their characters. No
// object that owns heap memory is ever copied byte for byte, and a text is
// rebuilt from its characters on restore.
//
// A state record lists its fields once, for all three passes:
//
//     struct SketchBoardState {
//       Strg sName;
//       XOpGroup* pGroupAct = nullptr;
//       void Image(OpImageIo& rIo) { rIo(sName); rIo(pGroupAct); }
//     };
//
// and the class chains the records of its bases first:
//
//     void ImageState(OpImageIo& rIo) override {
//       XOpParent::ImageState(rIo);
//       _stSkB.Image(rIo);
//     }
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/LogMem.h"

class OpImageIo {
 public:
  enum class Pass { SIZE, SAVE, RESTORE };

  virtual ~OpImageIo() = default;
  Pass ePass() const { return _ePass; }

  // A field of a plain type (numbers, flags, pointers, plain value records).
  template <class T>
  void operator()(T& rField) {
    static_assert(std::is_trivially_copyable_v<T>, "a state field that owns memory needs its own image form");
    Bytes(&rField, sizeof(T));
  }
  // A text: its length and characters.
  void operator()(Strg& rText) { Text(rText); }

  // The room the fields need (SIZE pass).
  uint32_t w4Size() const { return _w4Size; }
  // True when a restore ran out of image (the object is left as far as read).
  bool bOverflow() const { return _bOverflow; }

 protected:
  explicit OpImageIo(Pass ePass) : _ePass(ePass) {}
  virtual void Bytes(void* p, uint32_t w4Size) = 0;
  virtual void Text(Strg& rText) = 0;

  Pass _ePass;
  uint32_t _w4Size = 0;
  bool _bOverflow = false;
};

// Counts the room of the fields.
class OpImageSizer : public OpImageIo {
 public:
  OpImageSizer() : OpImageIo(Pass::SIZE) {}

 protected:
  void Bytes(void*, uint32_t w4Size) override { _w4Size += w4Size; }
  void Text(Strg& rText) override { _w4Size += LogImageWriter::w4StrgSize(rText); }
};

// Writes the fields behind the raw part of an image.
class OpImageSaver : public OpImageIo {
 public:
  explicit OpImageSaver(LogImageWriter& rWriter) : OpImageIo(Pass::SAVE), _rWriter(rWriter) {}

 protected:
  void Bytes(void* p, uint32_t w4Size) override { _rWriter.Write(p, w4Size); }
  void Text(Strg& rText) override { _rWriter.WriteStrg(rText); }

 private:
  LogImageWriter& _rWriter;
};

// Reads the fields back into the live object.
class OpImageRestorer : public OpImageIo {
 public:
  explicit OpImageRestorer(LogImageReader& rReader) : OpImageIo(Pass::RESTORE), _rReader(rReader) {}

 protected:
  void Bytes(void* p, uint32_t w4Size) override {
    _rReader.Read(p, w4Size);
    _bOverflow = _bOverflow || _rReader.bOverflow();
  }
  void Text(Strg& rText) override {
    const uint32_t w4Length = _rReader.w4ReadU32();
    std::string s(_rReader.bOverflow() ? 0u : w4Length, '\0');
    if (!s.empty()) _rReader.Read(s.data(), w4Length);
    _bOverflow = _bOverflow || _rReader.bOverflow();
    rText = _bOverflow ? Strg() : Strg(s);
  }

 private:
  LogImageReader& _rReader;
};

// The image of an object whose leading part (the bases it shares with the
// object model: link pointers, attribute chain ends, tree links) holds plain
// values and pointers only: that part as its bytes, then the state records.
LogMemHandle& OpImageSave(LogMemHandle& rHandle, const void* pRaw, uint32_t w4Raw,
                          const std::function<void(OpImageIo&)>& fnState);
// Restores what OpImageSave wrote; false when the image is shorter than the
// object's state (the object is left as far as it was read).
bool OpImageRestore(const LogMemHandle& rHandle, void* pRaw, uint32_t w4Raw,
                    const std::function<void(OpImageIo&)>& fnState);
