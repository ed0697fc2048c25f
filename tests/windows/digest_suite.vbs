' SPDX-License-Identifier: MIT
' The class Digest as a script sees it: CreateObject by ProgID and late
' binding, literals and variables (which a script passes by reference),
' arrays made by the script, Encoding given and left out, the Uppercase
' property set, files, and the errors 5, 6, 13, 53 and 75 with the object's
' state unchanged after each.
'   cscript //nologo digest_suite.vbs
' Prints one line per check and ends with "DONE fails=N", quitting with N.
Option Explicit
On Error Resume Next

Dim fails
fails = 0

' Each check is given Err.Number as it stood right after the call.
Sub Expect(what, number, got, expected)
  If number <> 0 Then
    WScript.Echo "FAIL " & what & ": error " & number & " " & Err.Description
    fails = fails + 1
  ElseIf CStr(got) <> CStr(expected) Then
    WScript.Echo "FAIL " & what & ": got [" & got & "], expected [" & expected & "]"
    fails = fails + 1
  Else
    WScript.Echo "ok   " & what
  End If
End Sub

' The error's number, and a description holding `named` (the argument or
' the file).
Sub ExpectError(what, number, description, expectedNumber, named)
  If number <> expectedNumber Then
    WScript.Echo "FAIL " & what & ": error " & number & " (" & description & "), expected " & expectedNumber
    fails = fails + 1
  ElseIf InStr(1, description, named, vbTextCompare) = 0 Then
    WScript.Echo "FAIL " & what & ": description [" & description & "] does not name " & named
    fails = fails + 1
  Else
    WScript.Echo "ok   " & what & " (" & description & ")"
  End If
End Sub

Const ABC = "900150983cd24fb0d6963f7d28e17f72"
Const EMPTY_TEXT = "d41d8cd98f00b204e9800998ecf8427e"
Const MESSAGE_DIGEST = "f96b697d7cb7938d525a2f31aaf161d0"

Dim d, m, r, s, e, a, i, n
Set d = CreateObject("CorvantaMD5.Digest")
Expect "CreateObject(""CorvantaMD5.Digest"")", Err.Number, IsObject(d), True
Err.Clear
If Not IsObject(d) Then
  WScript.Echo "DONE fails=" & (fails + 1)
  WScript.Quit fails + 1
End If

' A new object.
Expect "Uppercase of a new object", Err.Number, d.Uppercase, False
Err.Clear
Expect "TotalBytes of a new object", Err.Number, d.TotalBytes, 0
Err.Clear
Expect "TotalBytes is a Double", Err.Number, TypeName(d.TotalBytes), "Double"
Err.Clear
Expect "Bytes of a new object is Empty", Err.Number, IsEmpty(d.Bytes), True
Err.Clear
Expect "Base64 of a new object", Err.Number, d.Base64, ""
Err.Clear

' The RFC 1321 examples, as literals and as variables, which stay.
Dim vectors
vectors = Array( _
  "", EMPTY_TEXT, _
  "a", "0cc175b9c0f1b6a831c399e269772661", _
  "abc", ABC, _
  "message digest", MESSAGE_DIGEST, _
  "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", _
  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f", _
  "12345678901234567890123456789012345678901234567890123456789012345678901234567890", _
  "57edf4a22be3c955ac49da2e2107b67a")
For i = 0 To UBound(vectors) - 1 Step 2
  s = vectors(i)
  r = d.HashText(s)
  Expect "HashText(s) with s = """ & s & """", Err.Number, r, vectors(i + 1)
  Err.Clear
  Expect "s after HashText(s)", 0, s, vectors(i)
  e = "utf-8"
  r = d.HashText(s, e)
  Expect "HashText(s, e) with e = ""utf-8""", Err.Number, r, vectors(i + 1)
  Err.Clear
Next
r = d.HashText("abc")
Expect "HashText(""abc"")", Err.Number, r, ABC
Err.Clear
r = d.HashText("abc", "UTF-8")
Expect "HashText(""abc"", ""UTF-8"")", Err.Number, r, ABC
Err.Clear
' A variable never set is the empty text; a number is its text, as VB
' passes it to a String parameter.
Dim unset
r = d.HashText(unset)
Expect "HashText of a variable never set", Err.Number, r, EMPTY_TEXT
Err.Clear
n = 123
r = d.HashText(n)
Expect "HashText(n) with n = 123", Err.Number, r, "202cb962ac59075b964b07152d234b70"
Err.Clear

' Texts in each encoding. Chr takes codes of the ANSI code page, 1252:
' 241 is n tilde, 233 e acute and 128 the euro sign.
r = d.HashText("mu" & Chr(241) & "eca")
Expect "HashText of muneca with n tilde", Err.Number, r, "ea07bec1f37f4b56ebe368355d1c058f"
Err.Clear
s = "caf" & Chr(233) & " " & Chr(128)
Dim encodings
encodings = Array("utf-8", "dbc9e678d340fe742ac6184cbd21a9ff", _
                  "UTF-16LE", "3dacab4dca4531954e5bf3b3d9f8c8a9", _
                  "utf-16be", "fa38f00afd611ec2473fb6fd35f18f07", _
                  "Windows-1252", "22601339bb7cc8fb5075ec9b37704e30", _
                  "ansi", "22601339bb7cc8fb5075ec9b37704e30")
For i = 0 To UBound(encodings) - 1 Step 2
  e = encodings(i)
  r = d.HashText(s, e)
  Expect "HashText of cafe euro in " & e, Err.Number, r, encodings(i + 1)
  Err.Clear
  d.UpdateText s, e
  r = d.Finish()
  Expect "UpdateText s, e and Finish in " & e, Err.Number, r, encodings(i + 1)
  Err.Clear
Next

' HashText(s, "ansi") is the whole digest of what MD5(s) of the class MD5
' digests, which gives words C and A of it in capitals.
Set m = CreateObject("CorvantaMD5.MD5")
For Each s In Array("abc", "", "caf" & Chr(233) & " " & Chr(128), String(300, Chr(255)))
  r = UCase(d.HashText(s, "ansi"))
  Expect "HashText(s, ""ansi"") holds MD5(s) for a text of " & Len(s), Err.Number, Mid(r, 17, 8) & Left(r, 8), m.MD5(s)
  Err.Clear
Next
Set m = Nothing

' Byte arrays: arrays of variants from the script, and the byte array that
' Bytes gives.
r = d.HashBytes(Array(97, 98, 99))
Expect "HashBytes(Array(97, 98, 99))", Err.Number, r, ABC
Err.Clear
a = Array(97, 98, 99)
r = d.HashBytes(a)
Expect "HashBytes(a)", Err.Number, r, ABC
Err.Clear
Expect "a after HashBytes(a)", 0, UBound(a) & ":" & a(0) & "," & a(2), "2:97,99"
r = d.HashBytes(Array(97, "98", 99.4, 99))
Expect "HashBytes of numbers in other types", Err.Number, r, "26ca5bfe74f8de88ccaac5c0f44b349d"
Err.Clear
r = d.HashBytes(Empty)
Expect "HashBytes(Empty)", Err.Number, r, EMPTY_TEXT
Err.Clear
r = d.HashBytes(Array())
Expect "HashBytes(Array())", Err.Number, r, EMPTY_TEXT
Err.Clear
r = d.HashText("message digest")
Err.Clear
n = d.Bytes
r = d.HashBytes(n)
Expect "HashBytes(d.Bytes) is the digest of the digest", Err.Number, r, "77199fbac311931f6849b99b8610ed77"
Err.Clear
Expect "Base64 of the digest of message digest", Err.Number, d.Base64, "dxmfusMRkx9oSbmbhhDtdw=="
Err.Clear

' Update and Finish in uneven pieces, in statement and call forms.
d.Reset
d.Update Array(49)
a = Array(50, 51)
d.Update a
Expect "TotalBytes after two pieces", Err.Number, d.TotalBytes, 3
Err.Clear
Call d.UpdateText("4567")
d.UpdateText "89012345678901234567890123456789012345678901234567890123456789", "utf-8"
e = "UTF-8"
s = "01234567890"
d.UpdateText s, e
Expect "TotalBytes after five pieces", Err.Number, d.TotalBytes, 80
Err.Clear
d.Update Empty
r = d.HashText("abc")
Expect "a one-call member in the middle of a message", Err.Number, r, ABC
Err.Clear
r = d.Finish
Expect "Finish of the eighty digits", Err.Number, r, "57edf4a22be3c955ac49da2e2107b67a"
Err.Clear
Expect "TotalBytes after Finish", Err.Number, d.TotalBytes, 0
Err.Clear
r = d.Finish()
Expect "Finish of nothing", Err.Number, r, EMPTY_TEXT
Err.Clear

' The RFC 2202 examples of HMAC-MD5, keys and messages of bytes made by
' the script in arrays.
Dim key16(15), key25(24), key80(79), data50(49)
Sub Fill(target, value)
  Dim k
  For k = 0 To UBound(target)
    target(k) = value
  Next
End Sub
Fill key16, 11
r = d.Hmac(key16, "Hi There")
Expect "HMAC-MD5 example 1", Err.Number, r, "9294727a3638bb1c13f48ef8158bfc9d"
Err.Clear
r = d.Hmac("Jefe", "what do ya want for nothing?")
Expect "HMAC-MD5 example 2", Err.Number, r, "750c783e6ab0b503eaa86e310a5db738"
Err.Clear
Fill key16, 170
Fill data50, 221
r = d.Hmac(key16, data50)
Expect "HMAC-MD5 example 3", Err.Number, r, "56be34521d144c88dbb8c733f0e8b3f6"
Err.Clear
For i = 0 To 24
  key25(i) = i + 1
Next
Fill data50, 205
r = d.Hmac(key25, data50)
Expect "HMAC-MD5 example 4", Err.Number, r, "697eaf0aca3a3aea3a75164746ffaa79"
Err.Clear
Fill key16, 12
r = d.Hmac(key16, "Test With Truncation", "ansi")
Expect "HMAC-MD5 example 5", Err.Number, r, "56461ef2342edc00f9bab995690efd4c"
Err.Clear
Fill key80, 170
r = d.Hmac(key80, "Test Using Larger Than Block-Size Key - Hash Key First")
Expect "HMAC-MD5 example 6", Err.Number, r, "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"
Err.Clear
s = "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"
r = d.Hmac(key80, s, "UTF-8")
Expect "HMAC-MD5 example 7", Err.Number, r, "6f630fad67cda0ee1fb1f562db3aa53e"
Err.Clear

' Uppercase, set as a property.
d.Uppercase = True
Expect "Uppercase = True", Err.Number, d.Uppercase, True
Err.Clear
r = d.HashText("abc")
Expect "HashText in upper case", Err.Number, r, UCase(ABC)
Err.Clear
r = d.Hmac("Jefe", "what do ya want for nothing?")
Expect "Hmac in upper case", Err.Number, r, "750C783E6AB0B503EAA86E310A5DB738"
Err.Clear
Expect "Base64 stays as it is", Err.Number, d.Base64, "dQx4PmqwtQPqqG4xCl23OA=="
Err.Clear
d.Uppercase = False
r = d.HashText("abc")
Expect "HashText in lower case again", Err.Number, r, ABC
Err.Clear

' Files that the script writes.
Dim fso, folder, abcPath, emptyPath, missing
Set fso = CreateObject("Scripting.FileSystemObject")
folder = fso.GetSpecialFolder(2)
Function WriteFile(name, content)
  On Error Resume Next
  Dim path, stream
  path = fso.BuildPath(folder, name)
  Set stream = fso.CreateTextFile(path, True)
  stream.Write content
  stream.Close
  WriteFile = path
End Function
abcPath = WriteFile("corvanta-digest-abc.txt", "abc")
emptyPath = WriteFile("corvanta-digest-empty.txt", "")
missing = fso.BuildPath(folder, "corvanta-digest-missing.txt")
s = abcPath
r = d.HashFile(s)
Expect "HashFile(s)", Err.Number, r, ABC
Err.Clear
Expect "s after HashFile(s)", 0, s, abcPath
r = d.HashFile(fso.BuildPath(folder, "corvanta-digest-empty.txt"))
Expect "HashFile of an expression", Err.Number, r, EMPTY_TEXT
Err.Clear

' HashFiles: an array of the script's, Null where HashFile fails.
a = Array(abcPath, missing, "NUL", folder, emptyPath)
n = d.HashFiles(a)
Expect "HashFiles gives an array", Err.Number, IsArray(n), True
Err.Clear
Expect "HashFiles keeps the bounds", 0, LBound(n) & ":" & UBound(n), "0:4"
Expect "HashFiles of the abc file", 0, n(0), ABC
Expect "HashFiles of a missing file is Null", 0, IsNull(n(1)), True
Expect "HashFiles of the device NUL is Null", 0, IsNull(n(2)), True
Expect "HashFiles of a folder is Null", 0, IsNull(n(3)), True
Expect "HashFiles of the empty file", 0, n(4), EMPTY_TEXT
d.Uppercase = True
n = d.HashFiles(Array(abcPath))
Expect "HashFiles in upper case", Err.Number, n(0), UCase(ABC)
Err.Clear
d.Uppercase = False
n = d.HashFiles(Array())
Expect "HashFiles of no paths", Err.Number, UBound(n), -1
Err.Clear

' HashFilesUpTo: Null also for a file longer than Longest bytes.
n = d.HashFilesUpTo(Array(abcPath, missing, emptyPath), 2)
Expect "HashFilesUpTo of 2 bytes gives an array", Err.Number, LBound(n) & ":" & UBound(n), "0:2"
Err.Clear
Expect "HashFilesUpTo of 2 bytes leaves out the abc file", 0, IsNull(n(0)), True
Expect "HashFilesUpTo of a missing file is Null", 0, IsNull(n(1)), True
Expect "HashFilesUpTo of 2 bytes takes the empty file", 0, n(2), EMPTY_TEXT
n = d.HashFilesUpTo(Array(abcPath), "3")
Expect "HashFilesUpTo of the text 3", Err.Number, n(0), ABC
Err.Clear

' Errors with their numbers and descriptions; after each, the state is as
' it was: TotalBytes 2 of "ab", Bytes and Base64 of "message digest", and
' finishing with "c" gives the digest of "abc".
Const MESSAGE_DIGEST_BASE64 = "+WtpfXy3k41SWi8xqvFh0A=="
Sub ExpectStateKept(what)
  On Error Resume Next
  Expect "TotalBytes after " & what, Err.Number, d.TotalBytes, 2
  Err.Clear
  Expect "Base64 after " & what, Err.Number, d.Base64, MESSAGE_DIGEST_BASE64
  Err.Clear
  Expect "Bytes after " & what, Err.Number, d.HashBytes(d.Bytes), "77199fbac311931f6849b99b8610ed77"
  Err.Clear
  r = d.HashText("message digest")
  d.UpdateText "c"
  Expect "Finish after " & what, Err.Number, d.Finish(), ABC
  Err.Clear
  r = d.HashText("message digest")
  d.UpdateText "ab"
  Err.Clear
End Sub
r = d.HashText("message digest")
d.UpdateText "ab"
Err.Clear

r = "unchanged"
e = "utf-7"
r = d.HashText("abc", e)
ExpectError "HashText in utf-7", Err.Number, Err.Description, 5, "utf-7"
Err.Clear
Expect "no result after a failure", 0, r, "unchanged"
ExpectStateKept "an unknown encoding"
d.UpdateText "abc", "latin-1"
ExpectError "UpdateText in latin-1", Err.Number, Err.Description, 5, "Encoding"
Err.Clear
ExpectStateKept "an unknown encoding of UpdateText"
r = d.HashBytes(Array(97, 256))
ExpectError "HashBytes(Array(97, 256))", Err.Number, Err.Description, 6, "Bytes"
Err.Clear
ExpectStateKept "an element of 256"
a = Array(97, -1)
d.Update a
ExpectError "d.Update a with a = Array(97, -1)", Err.Number, Err.Description, 6, "Bytes"
Err.Clear
ExpectStateKept "an element of -1"
d.Update Array(97, "b")
ExpectError "d.Update Array(97, ""b"")", Err.Number, Err.Description, 13, "Bytes"
Err.Clear
ExpectStateKept "an element that is no number"
r = d.HashBytes("abc")
ExpectError "HashBytes(""abc"")", Err.Number, Err.Description, 13, "Bytes"
Err.Clear
ExpectStateKept "a text for bytes"
r = d.Hmac(key16, Null)
ExpectError "Hmac(key, Null)", Err.Number, Err.Description, 13, "Message"
Err.Clear
ExpectStateKept "a Null message"
r = d.HashFile(missing)
ExpectError "HashFile of a missing file", Err.Number, Err.Description, 53, missing
Err.Clear
ExpectStateKept "a missing file"
r = d.HashFile(folder)
ExpectError "HashFile of a folder", Err.Number, Err.Description, 75, folder
Err.Clear
ExpectStateKept "a folder"
r = d.HashFile("NUL")
ExpectError "HashFile of the device NUL", Err.Number, Err.Description, 75, "NUL"
Err.Clear
ExpectStateKept "a device"
n = d.HashFiles(abcPath)
ExpectError "HashFiles of one path, not an array", Err.Number, Err.Description, 13, "Paths"
Err.Clear
ExpectStateKept "a path that is no array"
n = d.HashFilesUpTo(Array(abcPath), -1)
ExpectError "HashFilesUpTo of -1 bytes", Err.Number, Err.Description, 5, "Longest"
Err.Clear
ExpectStateKept "a negative length"
r = d.HashText(d.Bytes)
ExpectError "HashText of a byte array", Err.Number, Err.Description, 13, "Text is a byte array, not a text; HashBytes"
Err.Clear
ExpectStateKept "a byte array for a text"
d.UpdateText "abc", d.Bytes
ExpectError "UpdateText with a byte array for the encoding", Err.Number, Err.Description, 13, "Encoding is a byte array"
Err.Clear
ExpectStateKept "a byte array for an encoding"
r = d.HashText("abc", Null)
ExpectError "HashText(""abc"", Null)", Err.Number, Err.Description, 13, "Encoding is Null"
Err.Clear
ExpectStateKept "Null for an encoding"
r = d.HashText(New SelfDefault)
ExpectError "HashText of an object whose default value is itself", Err.Number, Err.Description, 13, "more than 8 deep"
Err.Clear
ExpectStateKept "an object whose default value is itself"
d.Uppercase = Null
ExpectError "Uppercase = Null", Err.Number, Err.Description, 13, "Uppercase is Null"
Err.Clear
ExpectStateKept "Null for Uppercase"
Expect "HashText of an object whose default value is a text", Err.Number, d.HashText(New TextDefault), ABC
Err.Clear

' What dispatch refuses.
r = d.MD5Init()
ExpectError "an unknown member", Err.Number, "438", 438, "438"
Err.Clear
d.TotalBytes = 1
If Err.Number = 0 Then
  WScript.Echo "FAIL assigning to TotalBytes succeeded"
  fails = fails + 1
Else
  WScript.Echo "ok   assigning to TotalBytes fails with error " & Err.Number
End If
Err.Clear

' Two objects share nothing.
Dim other
Set other = CreateObject("CorvantaMD5.Digest")
d.Uppercase = True
Expect "Uppercase of a second object", Err.Number, other.Uppercase, False
Err.Clear
Expect "TotalBytes of a second object", Err.Number, other.TotalBytes, 0
Err.Clear
Set other = Nothing
Set d = Nothing
fso.DeleteFile abcPath
fso.DeleteFile emptyPath

WScript.Echo "DONE fails=" & fails
WScript.Quit fails

' Objects as a script makes them: one whose default value is itself, and
' one whose default value is a text.
Class SelfDefault
  Public Default Property Get Value
    Set Value = Me
  End Property
End Class

Class TextDefault
  Public Default Property Get Value
    Value = "abc"
  End Property
End Class
