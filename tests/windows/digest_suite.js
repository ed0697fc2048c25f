// SPDX-License-Identifier: MIT
// The class Digest as JScript sees it: undefined for the optional Encoding
// is the default, as when a wrapper passes its own optional argument on;
// null is no text, the class's error 13 naming the argument.
//   cscript //nologo digest_suite.js
// Prints one line per check and ends with "DONE fails=N", quitting with N.
var fails = 0;
var ABC = "900150983cd24fb0d6963f7d28e17f72";

function expect(what, run, expected) {
  try {
    var got = run();
    if (String(got) === expected) {
      WScript.Echo("ok   " + what);
    } else {
      WScript.Echo("FAIL " + what + ": got [" + got + "], expected [" + expected + "]");
      fails++;
    }
  } catch (e) {
    WScript.Echo("FAIL " + what + ": error " + (e.number & 0xFFFF) + " " + e.description);
    fails++;
  }
}

// The error's number, as the guide reads it, and a description holding `named`.
function expectError(what, run, number, named) {
  try {
    run();
    WScript.Echo("FAIL " + what + ": no error");
    fails++;
  } catch (e) {
    if ((e.number & 0xFFFF) !== number) {
      WScript.Echo("FAIL " + what + ": error " + (e.number & 0xFFFF) + " (" + e.description + "), expected " + number);
      fails++;
    } else if (String(e.description).indexOf(named) < 0) {
      WScript.Echo("FAIL " + what + ": description [" + e.description + "] does not name " + named);
      fails++;
    } else {
      WScript.Echo("ok   " + what + " (" + e.description + ")");
    }
  }
}

var d = new ActiveXObject("CorvantaMD5.Digest");
function hashInEncoding(text, encoding) {
  return d.HashText(text, encoding);
}

expect("HashText(\"abc\", undefined)", function () { return d.HashText("abc", undefined); }, ABC);
expect("a wrapper that leaves its encoding out", function () { return hashInEncoding("abc"); }, ABC);
expect("UpdateText(\"abc\", undefined)", function () {
  d.UpdateText("abc", undefined);
  return d.Finish();
}, ABC);
expect("Hmac with undefined for the encoding", function () { return d.Hmac("Jefe", "what do ya want for nothing?", undefined); },
       "750c783e6ab0b503eaa86e310a5db738");
d.UpdateText("ab");
expectError("HashText(\"abc\", null)", function () { return d.HashText("abc", null); }, 13, "Encoding is Null");
expectError("HashText(null)", function () { return d.HashText(null); }, 13, "Text is Null");
expectError("Uppercase = null", function () { d.Uppercase = null; }, 13, "Uppercase is Null");
expect("TotalBytes after the errors", function () { return d.TotalBytes; }, "2");
expect("Uppercase after the errors", function () { return d.Uppercase; }, "false");
expect("HashText(97)", function () { return d.HashText(97); }, d.HashText("97"));
expect("the streamed message after the errors", function () {
  d.UpdateText("c");
  return d.Finish();
}, ABC);

WScript.Echo("DONE fails=" + fails);
WScript.Quit(fails);
