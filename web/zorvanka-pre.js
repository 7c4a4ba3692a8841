// The program's side of the page, built into zorvanka.js: what the game's back ends for the
// browser (platform/*/...Web.cpp) ask of the page. Files the player hands the game are put
// into the program's memory (its file system) under their own names; files the game writes
// go to the player as downloads.

// The keys the game names are the game's: the page never scrolls, reloads or opens its own
// menus for them while the game runs.
Module.zorvankaGameKeys = ['F5', 'F10', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Alt', 'Enter',
  'Escape', 'Tab', ' ', 'e', 'E', 'j', 'J'];

// The file's name, safe as a name in the program's memory: no folders, never empty.
Module.zorvankaFileName = function(name) {
  name = String(name || '').replace(/[\/\\\0]/g, '_');
  return name === '' || name === '.' || name === '..' ? 'kep' : name;
};

// Calls a function of the program's with one string (and numbers after it), directly: the
// runtime's ccall would take a call made while a modal loop of the program's waits for the
// start of an asynchronous one.
Module.zorvankaCall = function(name, text) {
  var length = Module.lengthBytesUTF8(text) + 1;
  var pointer = Module._malloc(length);
  Module.stringToUTF8(text, pointer, length);
  try {
    return Module['_' + name].apply(null, [pointer].concat(Array.prototype.slice.call(arguments, 2)));
  } finally {
    Module._free(pointer);
  }
};

// Puts a File of the player's into the folder of the program's memory; the path it got.
Module.zorvankaStoreFile = function(file, folder) {
  return file.arrayBuffer().then(function(data) {
    var path = folder + '/' + Module.zorvankaFileName(file.name);
    Module.FS.mkdirTree(folder);
    Module.FS.writeFile(path, new Uint8Array(data));
    return path;
  });
};

// The browser's own file picker: the path of the chosen file in the folder, or '' when the
// player chose none. The picker says so when it closes without a file; where a browser does
// not, the page getting the focus back without a choice a while later says it.
Module.zorvankaPickFile = function(accept, folder) {
  return new Promise(function(resolve) {
    var input = document.createElement('input');
    var answered = false;
    var answer = function(path) {
      if (answered)
        return;
      answered = true;
      window.removeEventListener('focus', onFocus);
      input.remove();
      resolve(path);
    };
    var onFocus = function() {
      setTimeout(function() {
        if (!answered && !(input.files && input.files.length))
          answer('');
      }, 3000);
    };
    input.type = 'file';
    input.accept = accept;
    input.style.display = 'none';
    input.addEventListener('change', function() {
      if (!input.files || !input.files.length)
        return answer('');
      Module.zorvankaStoreFile(input.files[0], folder).then(answer, function() { answer(''); });
    });
    input.addEventListener('cancel', function() { answer(''); });
    document.body.appendChild(input);
    window.addEventListener('focus', onFocus);
    Module.zorvankaPicker = input; // for the tests, which answer the picker themselves
    input.click();
  });
};

// Hands a file of the program's memory to the player as a download under the name, and
// removes it from the memory. False where the file cannot be read.
Module.zorvankaDownload = function(path, name) {
  var data;
  try {
    data = Module.FS.readFile(path);
    Module.FS.unlink(path);
  } catch (error) {
    return false;
  }
  var url = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
  var link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken the data by the time the page runs again, but a slow browser
  // is given a minute.
  setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
  if (Module.zorvankaDownloaded)
    Module.zorvankaDownloaded(name, data);
  return true;
};

// The page's side of the run, from when the game starts: a picture file dropped anywhere on
// the page goes to the game at the place it was dropped (the page never opens it itself),
// and the game's keys stay the game's.
Module.zorvankaJoinPage = function() {
  var canvas = Module.qtContainerElements[0];
  window.addEventListener('dragover', function(event) {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  }, true);
  window.addEventListener('drop', function(event) {
    event.preventDefault();
    event.stopPropagation();
    var files = event.dataTransfer && event.dataTransfer.files;
    if (!files || files.length !== 1)
      return;
    var box = canvas.getBoundingClientRect();
    var x = Math.round(event.clientX - box.left), y = Math.round(event.clientY - box.top);
    Module.zorvankaStoreFile(files[0], '/ledobott').then(function(path) {
      Module.zorvankaCall('zorvanka_dropped', path, x, y);
    });
  }, true);
  // The game's keys reach the game: the page keeps the keyboard on it, and a key that
  // reaches the page elsewhere does nothing there.
  window.addEventListener('keydown', function(event) {
    if (Module.zorvankaGameKeys.indexOf(event.key) >= 0)
      event.preventDefault();
    if (event.target !== canvas)
      canvas.focus();
  }, true);
  canvas.addEventListener('blur', function() {
    setTimeout(function() {
      if (!document.hidden && document.activeElement !== canvas && !Module.zorvankaEnded)
        canvas.focus();
    });
  });
};

// The run has ended (the main window closed): the page shows the player so.
Module.zorvankaRunEnded = function() {
  Module.zorvankaEnded = true;
  if (Module.zorvankaOnEnd)
    Module.zorvankaOnEnd();
};
