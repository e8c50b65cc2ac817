// The engine's contacts with its host under WebAssembly, linked in by em++ (--js-library):
// its input from the shared buffer of engine-pre.js, and its output, standard output and
// standard error, as the bytes the engine wrote (never re-encoded).
mergeInto(LibraryManager.library, {
  vorn_host_read: function (buffer, size, wait) {
    return vornInput.read(HEAPU8, buffer, size, wait);
  },

  fd_write: function (fd, iov, iovcnt, pnum) {
    var written = 0;
    for (var i = 0; i < iovcnt; i++) {
      var ptr = HEAPU32[(iov + 8 * i) >> 2];
      var len = HEAPU32[(iov + 8 * i + 4) >> 2];
      if (len > 0) vornOutput.write(fd, HEAPU8.subarray(ptr, ptr + len));
      written += len;
    }
    HEAPU32[pnum >> 2] = written;
    return 0;
  },
});
