// The JavaScript half of the browser back end (webBackend.cpp): the canvas,
// the page's input as a queue of toolkit events, the browser's turns, the
// bell, the clipboard, the file picker and downloads, the files kept in
// IndexedDB, and the page's test hook. What the page and its tests can see is
// Module.morvik; the page hears of the program through Module.onMorvikReport.

var MorvikWebLibrary = {
  $MorvikPage__deps: ['$FS', '$IDBFS', 'malloc'],
  $MorvikPage__postset: 'MorvikPage.init();',
  $MorvikPage: {
    // The toolkit's event codes and keys (toolkit/event.h).
    PointerMoved: 101, ButtonDown: 102, ButtonUp: 103, KeyPressed: 104, WheelTurned: 106,
    WheelUp: 1, WheelDown: 2, KeyBackTab: 265, KeyMenu: 267, KeyAlt: 512,
    Keys: {
      'Backspace': 8, 'Tab': 9, 'Enter': 13, 'Escape': 27, 'ArrowLeft': 256, 'ArrowRight': 257,
      'ArrowUp': 258, 'ArrowDown': 259, 'Home': 260, 'End': 261, 'Delete': 262, 'PageUp': 263,
      'PageDown': 264, 'F10': 266,
    },
    QueueCapacity: 512,
    Width: 640,
    Height: 350,
    // The largest file taken from the picker; a larger one is cut there, and
    // the program refuses it as too large all the same.
    PickedFileLimit: 64 << 20,
    // How long a page waits for another page of the game to let the storage go.
    LockMilliseconds: 2000,

    queue: [],       // [code, subcode, x, y, key, arrival]
    commands: [],    // {line, resolve}
    command: null,   // the one running, with its output so far
    picked: [],      // paths of picked files, copied into the file system
    waiting: null,   // the wake-up of the program waiting for any of these
    wakeScheduled: false,
    turnWake: null,
    channel: null,
    clipboard: null,
    audio: null,
    canvas: null,
    context: null,
    frame: null,     // the 640 x 350 frame, which the canvas shows scaled
    frameContext: null,
    image: null,
    fitted: null,    // [x, y, width, height, prescale, smooth] in device pixels
    altAlone: false, // Alt pressed with nothing else since: its release opens the menu bar
    storage: null,   // {mount, db, known: path -> "mtime size", damaged: [key]}
    api: null,

    // Module.morvik: what the page and its tests see.
    init: function() {
      var page = MorvikPage;
      var api = page.api = Module['morvik'] = Module['morvik'] || {};
      api.frames = 0, api.bells = 0, api.moves = [], api.downloads = [], api.pickers = 0, api.syncs = 0;
      api.storageProblems = [];
      api.ready = false;
      // Runs a command of the program's own (["db", "show", FEN]) while it
      // waits for input: a promise of {status, output}.
      api.command = function(args) {
        return new Promise(function(resolve) {
          page.commands.push({line: args.join('\n'), resolve: resolve});
          page.wake();
        });
      };
      // Whether the program is only waiting for the browser: main returns
      // then as if it had ended, and the page must not take that for the end.
      api.waiting = function() {
        return !!Asyncify.currData;
      };
      // Takes the program's output while a command runs.
      api.output = function(text) {
        if (!page.command) return false;
        page.command.output += text + '\n';
        return true;
      };
    },

    report: function(what, text) {
      if (Module['onMorvikReport']) Module['onMorvikReport'](what, text);
    },

    // The program resumes in a task of its own, never inside an event
    // listener (a paste event follows its key in the same task).
    wake: function() {
      var page = MorvikPage;
      if (!page.waiting || page.wakeScheduled) return;
      page.wakeScheduled = true;
      setTimeout(function() {
        page.wakeScheduled = false;
        var wakeUp = page.waiting;
        page.waiting = null;
        if (wakeUp) wakeUp();
      }, 0);
    },

    // A full queue drops the newest, as the desktop's does.
    push: function(code, subcode, x, y, key) {
      var page = MorvikPage;
      if (page.queue.length >= page.QueueCapacity) return;
      page.queue.push([code, subcode, x, y, key, performance.now()]);
      page.wake();
    },

    // Page pixels to frame pixels through the screen fit; outside the
    // picture (the black bars) is (-1, -1).
    framePoint: function(event) {
      var page = MorvikPage;
      var ratio = window.devicePixelRatio || 1;
      var at = _morvikWebPoint(Math.floor(event.clientX * ratio), Math.floor(event.clientY * ratio));
      return at < 0 ? [-1, -1] : [at % page.Width, Math.floor(at / page.Width)];
    },

    // The frame as the desktop window shows it (toolkit/screenFit.h): as
    // large as the page holds it, whole multiples pixel for pixel, other
    // sizes drawn at the next whole multiple and brought down smoothly.
    fit: function() {
      var page = MorvikPage;
      var ratio = window.devicePixelRatio || 1;
      var f = _morvikWebFit(Math.floor(window.innerWidth * ratio), Math.floor(window.innerHeight * ratio));
      var fit = page.fitted = Array.prototype.slice.call(HEAP32.subarray(f >> 2, (f >> 2) + 6));
      var canvas = page.canvas;
      canvas.width = page.Width * fit[4];
      canvas.height = page.Height * fit[4];
      canvas.style.left = fit[0] / ratio + 'px';
      canvas.style.top = fit[1] / ratio + 'px';
      canvas.style.width = fit[2] / ratio + 'px';
      canvas.style.height = fit[3] / ratio + 'px';
      canvas.style.imageRendering = fit[5] ? 'auto' : 'pixelated';
      page.context = canvas.getContext('2d', {alpha: false});
      page.context.imageSmoothingEnabled = false;
      page.show();
    },

    show: function() {
      var page = MorvikPage;
      page.context.drawImage(page.frame, 0, 0, page.canvas.width, page.canvas.height);
    },

    keyDown: function(event) {
      var page = MorvikPage;
      if (event.isComposing) return;
      if (event.key === 'Alt') {
        page.altAlone = !event.repeat || page.altAlone;
        return;
      }
      page.altAlone = false;
      var key = page.Keys[event.key] || 0;
      var letter = /^Key[A-Z]$/.test(event.code) ? event.code.charAt(3).toLowerCase() : '';
      if (key === 9 && event.shiftKey) key = page.KeyBackTab;
      if (!key && event.altKey && !event.ctrlKey && !event.metaKey && letter) {
        // Alt with a letter opens a menu, and types nothing.
        key = page.KeyAlt + letter.charCodeAt(0);
      } else if (!key && event.ctrlKey && !event.altKey && !event.metaKey && letter) {
        key = letter.charCodeAt(0) - 96;
        // Ctrl+V: the paste event that follows brings the clipboard's text.
        if (key === 22) {
          setTimeout(function() { page.push(page.KeyPressed, 0, 0, 0, 22); }, 0);
          return;
        }
      } else if (!key && !event.ctrlKey && !event.metaKey && event.key.length === 1) {
        var c = event.key.charCodeAt(0);
        if (c >= 32 && c < 256 && c !== 127) key = c;
      }
      if (!key) return;
      event.preventDefault();
      page.push(page.KeyPressed, 0, 0, 0, key);
    },

    keyUp: function(event) {
      var page = MorvikPage;
      if (event.key === 'Alt' && page.altAlone) {
        event.preventDefault();
        page.push(page.KeyPressed, 0, 0, 0, page.KeyMenu);
      }
      page.altAlone = false;
    },

    // Everything under the mount point: path -> {stamp, directory}.
    localFiles: function(mount) {
      var files = {};
      var check = [mount];
      while (check.length) {
        var dir = check.pop();
        FS.readdir(dir).forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name;
          var stat = FS.stat(path);
          var directory = FS.isDir(stat.mode);
          if (directory) check.push(path);
          files[path] = {stamp: stat.mtime.getTime() + ' ' + (directory ? 0 : stat.size), directory: directory};
        });
      }
      return files;
    },

    // Why a stored entry cannot be loaded, or null: it must be IDBFS's record
    // of a directory or a file under the mount point.
    entryProblem: function(mount, key, value) {
      if (typeof key !== 'string' || key.indexOf(mount + '/') !== 0) return 'a key outside the storage';
      if (!value || typeof value !== 'object') return 'no record';
      if (!(value.timestamp instanceof Date) || isNaN(value.timestamp.getTime())) return 'no time';
      if (typeof value.mode !== 'number') return 'no mode';
      if (FS.isDir(value.mode)) return null;
      if (!FS.isFile(value.mode)) return 'neither a file nor a directory';
      if (!(value.contents instanceof Uint8Array)) return 'no contents';
      return null;
    },

    loadEntry: function(key, value) {
      var parent = key.substring(0, key.lastIndexOf('/'));
      FS.mkdirTree(parent);
      if (FS.isDir(value.mode)) {
        FS.mkdirTree(key);
      } else {
        FS.writeFile(key, value.contents);
      }
      FS.chmod(key, value.mode & 4095);
      var t = value.timestamp.getTime();
      FS.utime(key, t, t);
    },
  },

  morvikWebInstall__deps: ['$MorvikPage'],
  morvikWebInstall: function() {
    var page = MorvikPage;
    var canvas = page.canvas = Module['canvas'] || document.getElementById('screen');
    page.frame = document.createElement('canvas');
    page.frame.width = page.Width, page.frame.height = page.Height;
    page.frameContext = page.frame.getContext('2d', {alpha: false});
    page.image = page.frameContext.createImageData(page.Width, page.Height);
    page.fit();
    window.addEventListener('resize', page.fit);

    page.channel = new MessageChannel();
    page.channel.port1.onmessage = function() {
      var wakeUp = page.turnWake;
      page.turnWake = null;
      if (wakeUp) wakeUp();
    };

    window.addEventListener('pointermove', function(e) {
      var p = page.framePoint(e);
      page.push(page.PointerMoved, 0, p[0], p[1], 0);
    });
    window.addEventListener('pointerdown', function(e) {
      page.altAlone = false;
      if (e.button !== 0) return;
      var p = page.framePoint(e);
      page.push(page.ButtonDown, 0, p[0], p[1], 0);
      // A press on the frame keeps the pointer until its release, wherever that is.
      if (e.target === canvas) canvas.setPointerCapture(e.pointerId);
    });
    window.addEventListener('pointerup', function(e) {
      if (e.button !== 0) return;
      var p = page.framePoint(e);
      page.push(page.ButtonUp, 0, p[0], p[1], 0);
    });
    document.documentElement.addEventListener('pointerleave', function() {
      page.push(page.PointerMoved, 0, -1, -1, 0);
    });
    window.addEventListener('wheel', function(e) {
      if (!e.deltaY) return;
      e.preventDefault();
      page.push(page.WheelTurned, e.deltaY < 0 ? page.WheelUp : page.WheelDown, 0, 0, 0);
    }, {passive: false});
    window.addEventListener('keydown', page.keyDown);
    window.addEventListener('keyup', page.keyUp);
    document.addEventListener('paste', function(e) {
      page.clipboard = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      e.preventDefault();
    });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  },

  morvikWebDraw__deps: ['$MorvikPage'],
  morvikWebDraw: function(rgba) {
    var page = MorvikPage;
    page.image.data.set(HEAPU8.subarray(rgba, rgba + page.Width * page.Height * 4));
    page.frameContext.putImageData(page.image, 0, 0);
    page.show();
    page.api.frames++;
  },

  morvikWebTake__deps: ['$MorvikPage'],
  morvikWebTake: function(fields, arrived) {
    var e = MorvikPage.queue.shift();
    if (!e) return 0;
    for (var i = 0; i < 5; ++i) HEAP16[(fields >> 1) + i] = e[i];
    HEAPF64[arrived >> 3] = e[5];
    return 1;
  },

  morvikWebWait__deps: ['$MorvikPage'],
  morvikWebWait: function(milliseconds) {
    Asyncify.handleSleep(function(wakeUp) {
      var page = MorvikPage;
      if (!page.api.ready) {
        // The start screen is in the canvas: the page's first frame.
        page.api.ready = true;
        page.api.firstFrameMs = performance.now();
        page.report('ready', '');
      }
      page.waiting = wakeUp;
      // A limited wait ends by itself, unless something woke it first.
      if (milliseconds > 0) {
        setTimeout(function() {
          if (page.waiting === wakeUp) page.wake();
        }, milliseconds);
      }
      if (page.queue.length || page.commands.length || page.picked.length) page.wake();
    });
  },

  // A message through a channel is a task of its own that no timer clamps.
  morvikWebYield__deps: ['$MorvikPage'],
  morvikWebYield: function() {
    Asyncify.handleSleep(function(wakeUp) {
      MorvikPage.turnWake = wakeUp;
      MorvikPage.channel.port2.postMessage(0);
    });
  },

  morvikWebBell__deps: ['$MorvikPage'],
  morvikWebBell: function() {
    var page = MorvikPage;
    page.api.bells++;
    try {
      if (!page.audio) page.audio = new AudioContext();
      var a = page.audio, tone = a.createOscillator(), gain = a.createGain();
      tone.type = 'square';
      tone.frequency.value = 880;
      gain.gain.value = 0.05;
      tone.connect(gain);
      gain.connect(a.destination);
      tone.start();
      tone.stop(a.currentTime + 0.12);
    } catch (e) {
      // No sound here: the bell is silent, as on a desktop without audio.
    }
  },

  morvikWebClipboard__deps: ['$MorvikPage'],
  morvikWebClipboard: function() {
    var text = MorvikPage.clipboard;
    return text === null ? 0 : allocateUTF8(text);
  },

  morvikWebSetClipboard__deps: ['$MorvikPage'],
  morvikWebSetClipboard: function(text) {
    var page = MorvikPage;
    page.clipboard = UTF8ToString(text);
    try {
      navigator.clipboard.writeText(page.clipboard).catch(function() {});
    } catch (e) {
      // The page keeps its own copy for Ctrl+V.
    }
  },

  morvikWebPickFile__deps: ['$MorvikPage'],
  morvikWebPickFile: function(pattern) {
    var page = MorvikPage;
    var p = UTF8ToString(pattern);
    var input = document.createElement('input');
    input.type = 'file';
    var dot = p.lastIndexOf('.');
    if (dot >= 0 && !/[*?]/.test(p.substring(dot))) input.accept = p.substring(dot).toLowerCase();
    input.addEventListener('change', function() {
      var file = input.files && input.files[0];
      if (!file) return;
      file.slice(0, page.PickedFileLimit).arrayBuffer().then(function(buffer) {
        var dir = '/tmp/picked';
        FS.mkdirTree(dir);
        var path = dir + '/' + (file.name.replace(/[\/\0]/g, '_') || 'file');
        FS.writeFile(path, new Uint8Array(buffer));
        page.picked.push(path);
        page.wake();
      }, function(error) {
        console.warn('Morvik: the chosen file could not be read: ' + error);
      });
    });
    page.api.pickers++;
    input.click();
    return 1;
  },

  morvikWebTakePicked__deps: ['$MorvikPage'],
  morvikWebTakePicked: function() {
    var path = MorvikPage.picked.shift();
    return path ? allocateUTF8(path) : 0;
  },

  morvikWebDownload__deps: ['$MorvikPage'],
  morvikWebDownload: function(path) {
    var p = UTF8ToString(path);
    var data;
    try {
      data = FS.readFile(p);
    } catch (e) {
      return;
    }
    var name = p.substring(p.lastIndexOf('/') + 1);
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    MorvikPage.api.downloads.push(name);
  },

  // IDBFS's database of the mount point, read entry by entry: whatever can be
  // loaded is, and each entry that cannot is named and left alone.
  morvikWebMountStorage__deps: ['$MorvikPage'],
  morvikWebMountStorage: function(mountPoint) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = MorvikPage;
      var mount = UTF8ToString(mountPoint);
      FS.mkdirTree(mount);
      FS.mount(IDBFS, {}, mount);
      var storage = page.storage = {mount: mount, db: null, known: {}, damaged: []};
      // The answer: "ok" and a line for each damaged entry, or "unavailable"
      // and the reason.
      var problems = [];
      var finish = function(state) {
        page.api.storageProblems = problems;
        problems.forEach(function(p) { console.warn('Morvik: the browser\'s storage: ' + p); });
        wakeUp(allocateUTF8([state].concat(problems).join('\n')));
      };
      var unavailable = function(reason) {
        problems.push(String(reason));
        finish('unavailable');
      };
      function openDatabase() {
        IDBFS.getDB(mount, load);
      }
      // One page of the game at a time keeps the storage: a second one would
      // write over what the first learns. The lock lasts as long as the page;
      // a page being reloaded lets it go a moment after the new one asks.
      if (navigator.locks) {
        var gaveUp = false;
        var wait = setTimeout(function() {
          gaveUp = true;
          unavailable('Morvik is open in another page of this browser');
        }, page.LockMilliseconds);
        navigator.locks.request('morvik storage ' + mount, function() {
          if (gaveUp) return;
          clearTimeout(wait);
          openDatabase();
          return new Promise(function() {});
        });
      } else {
        openDatabase();
      }
      // Asks the browser to keep the storage when it runs short of space.
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
      function load(error, db) {
        if (error) return unavailable(error);
        var entries = [];
        var request;
        try {
          request = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME).openCursor();
        } catch (e) {
          return unavailable(e);
        }
        request.onerror = function(e) {
          e.preventDefault();
          unavailable(request.error);
        };
        request.onsuccess = function() {
          var cursor = request.result;
          if (cursor) {
            entries.push([cursor.key, cursor.value]);
            cursor.continue();
            return;
          }
          storage.db = db;
          // Directories before the files in them.
          entries.sort(function(a, b) { return String(a[0]) < String(b[0]) ? -1 : 1; });
          entries.forEach(function(entry) {
            var key = entry[0], value = entry[1];
            var problem = page.entryProblem(mount, key, value);
            if (!problem) {
              try {
                page.loadEntry(key, value);
              } catch (e) {
                problem = 'cannot be loaded (' + e + ')';
              }
            }
            if (problem) {
              var name = String(key);
              storage.damaged.push(key);
              problems.push((name.indexOf(mount + '/') === 0 ? name.substring(mount.length + 1) : name) + ': ' + problem);
            }
          });
          storage.known = page.localFiles(mount);
          Object.keys(storage.known).forEach(function(path) { storage.known[path] = storage.known[path].stamp; });
          finish('ok');
        };
      }
    });
  },

  // Puts every file and directory that changed since the last sync and
  // deletes what is gone, in one transaction; entries that could not be
  // loaded are never touched unless the program writes that path itself.
  morvikWebSyncStorage__deps: ['$MorvikPage'],
  morvikWebSyncStorage: function() {
    Asyncify.handleSleep(function(wakeUp) {
      var page = MorvikPage;
      var storage = page.storage;
      if (!storage || !storage.db) return wakeUp();
      var started = Date.now();
      // Later writes must get a later time than the ones recorded now.
      var finish = function() {
        var left = started + 2 - Date.now();
        if (left > 0) setTimeout(wakeUp, left); else wakeUp();
      };
      var local = page.localFiles(storage.mount);
      var known = {};
      var transaction;
      try {
        transaction = storage.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        Object.keys(local).sort().forEach(function(path) {
          var file = local[path];
          known[path] = file.stamp;
          if (storage.known[path] === file.stamp) return;
          var stat = FS.stat(path);
          var entry = {timestamp: stat.mtime, mode: stat.mode};
          if (!file.directory) entry.contents = FS.readFile(path);
          store.put(entry, path);
        });
        Object.keys(storage.known).forEach(function(path) {
          if (!local[path]) store.delete(path);
        });
      } catch (e) {
        console.warn('Morvik: the browser\'s storage cannot be written (' + e + ')');
        if (transaction) transaction.abort();
        return finish();
      }
      transaction.oncomplete = function() {
        storage.known = known;
        page.api.syncs++;
        finish();
      };
      transaction.onabort = function() {
        console.warn('Morvik: the browser\'s storage cannot be written (' + transaction.error + ')');
        finish();
      };
    });
  },

  morvikWebTakeCommand__deps: ['$MorvikPage'],
  morvikWebTakeCommand: function() {
    var page = MorvikPage;
    var next = page.commands.shift();
    if (!next) return 0;
    page.command = {resolve: next.resolve, output: ''};
    return allocateUTF8(next.line);
  },

  morvikWebCommandDone__deps: ['$MorvikPage'],
  morvikWebCommandDone: function(status) {
    var page = MorvikPage;
    var command = page.command;
    page.command = null;
    if (command) command.resolve({status: status, output: command.output});
  },

  morvikWebReport__deps: ['$MorvikPage'],
  morvikWebReport: function(what, text) {
    var w = UTF8ToString(what), t = UTF8ToString(text);
    if (w === 'morvik-move') MorvikPage.api.moves.push(t);
    MorvikPage.report(w, t);
  },
};

mergeInto(LibraryManager.library, MorvikWebLibrary);
