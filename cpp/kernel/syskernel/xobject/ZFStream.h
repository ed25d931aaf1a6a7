// ZFStream: the byte layer of packed files. A packed file is a gzip file whose
// uncompressed content is a sequence of blocks, each a 4-byte little-endian
// length n followed by n bytes. Writes are collected in a buffer of 262,144
// bytes that goes out as one block when it is full (or flushed, or the stream
// closes); a single write larger than the buffer forms a block of its own.
// Reads must repeat the sizes of the writes in the same order: every small
// read then lies inside one block, and every large read meets a block of its
// own size.
//
// A reader never trusts the file: a block longer than the buffer, a small read
// that reaches past its block, a large read that meets a shorter block and a
// file that ends inside a block are reported as a damaged packed file
// (message-stack entry, file exception with the read detail). Write errors of
// the compressed layer are reported as write errors.
#pragma once

#include <cstdint>
#include <string>

struct gzFile_s;
class MsgConst;

extern MsgConst ErrZFStreamDamaged;  // "damaged packed file '#s#'"

class ZFStream {
 public:
  // Size of the block buffer.
  static constexpr uint32_t W4_BUFFER = 0x40000;
  // Mode bits this layer looks at; other bits (such as the binary flag of
  // the object streams) are ignored.
  enum { ZF_READ = 1, ZF_WRITE = 2 };

  // Opens the packed file for reading (bit 0) or, when bit 0 is clear, for
  // writing (bit 1); with neither bit nothing is opened. A file that cannot
  // be opened leaves the stream without file: writes and flushes then do
  // nothing and reads deliver nothing.
  ZFStream(const char* pcPath, int iMode);
  // Writes a pending block (when writing) and closes the file. A failure
  // cannot be raised here: it is pushed on the message stack and shown
  // unless an exception is on its way.
  virtual ~ZFStream();
  ZFStream(const ZFStream&) = delete;
  ZFStream& operator=(const ZFStream&) = delete;

  // "# ZFStream", framed by the heading as every dump.
  virtual void Dump(const char* pcTitle = nullptr) const;

  // Appends n bytes.
  void Write(const void* pData, uint32_t n);
  // Takes n bytes; returns n, or 0 when the stream has no file (the
  // destination is then left as it was).
  uint32_t Read(void* pBuffer, uint32_t n);
  // Writes a non-empty buffer as a block and flushes the compressed layer
  // completely, so that everything written so far can be unpacked.
  void Flush();
  // Compression level (-1 default, 0 none .. 9 best) and strategy (0 ..
  // 4) of the data written from now on; zlib's result (0 when changed).
  // Without a file, when reading and for values out of range: the stream
  // error (-2), nothing changed.
  int SetParams(int iLevel, int iStrategy);
  // The read position in the current block, after reading the next block
  // when the current one is used up.
  uint32_t iBlockPosition();
  // A bound on the unpacked bytes still to come when reading: the rest of
  // the current block plus what the packed bytes left in the file can unpack
  // to at most (deflate's largest ratio, 1032 to 1), plus the layer's
  // buffers. UINT64_MAX when it cannot be told.
  uint64_t w8RemainingBound();
  // Sets the read position within the current block (used with
  // iBlockPosition to look ahead and come back).
  void BlockPositionSet(uint32_t w4Position);
  // Writes a pending block and closes the file now, raising the file
  // exception when that fails. Nothing when no file is open.
  void Close();

  bool bIsOpen() const { return _pFile != nullptr; }
  bool bWriting() const { return (_iMode & ZF_READ) == 0 && (_iMode & ZF_WRITE) != 0; }
  const std::string& rPath() const { return _sPath; }

 private:
  int _iMode;
  gzFile_s* _pFile;
  uint32_t _w4BlockLength = 0;     // valid bytes of the buffer (reading)
  uint32_t _w4Position = 0;        // read position (reading) or fill level (writing)
  uint32_t _w4LargeRemaining = 0;  // unread bytes of a large block being read in parts
  uint64_t _w8FileSize = UINT64_MAX;  // packed file size (reading), UINT64_MAX when unknown
  std::string _sPath;
  uint8_t _abBuffer[W4_BUFFER];

  // Writes one block: its length, then its bytes. False on a write error.
  bool bBlockWrite(const void* pData, uint32_t n);
  bool bRawWrite(const void* pData, uint32_t n);
  // Reads exactly n bytes of the uncompressed content; a short read or a
  // compressed-layer error is reported as damage.
  void RawRead(void* pBuffer, uint32_t n);
  // Reads the next non-empty block into the buffer; false at the end of the
  // file (nothing read).
  bool bBlockRead();
  [[noreturn]] void Damaged(int iLine);
  [[noreturn]] void WriteFailed(int iLine);
  // Closes the file; false when a pending block or the close failed.
  bool bCloseFile();
};
