' SPDX-License-Identifier: MIT
' The component as a script sees it: CreateObject by ProgID, every member
' with literals and with variables, files, and the errors 6, 9 and 13.
'   cscript //nologo md5_suite.vbs
' Prints one line per check and ends with "DONE fails=N", quitting with N.
Option Explicit
On Error Resume Next

Dim fails
fails = 0

' Each check is given Err.Number as it stood right after the call.
Sub Expect(what, number, got, expected)
  If number <> 0 Then
    WScript.Echo "FAIL " & what & ": error " & number
    fails = fails + 1
  ElseIf CStr(got) <> CStr(expected) Then
    WScript.Echo "FAIL " & what & ": got [" & got & "], expected [" & expected & "]"
    fails = fails + 1
  Else
    WScript.Echo "ok   " & what
  End If
End Sub

Sub ExpectError(what, number, description, expectedNumber, expectedDescription)
  If number <> expectedNumber Then
    WScript.Echo "FAIL " & what & ": error " & number & ", expected " & expectedNumber
    fails = fails + 1
  ElseIf expectedDescription <> "" And description <> expectedDescription Then
    WScript.Echo "FAIL " & what & ": description [" & description & "], expected [" & expectedDescription & "]"
    fails = fails + 1
  Else
    WScript.Echo "ok   " & what
  End If
End Sub

Const ABC = "D6963F7D90015098"
Const EMPTY_TEXT = "E9800998D41D8CD9"

Dim o, other, r, s, n, a, v, b, p
Set o = CreateObject("CorvantaMD5.MD5")
Expect "CreateObject(""CorvantaMD5.MD5"")", Err.Number, IsObject(o), True
Err.Clear
If Not IsObject(o) Then
  WScript.Echo "DONE fails=" & (fails + 1)
  WScript.Quit fails + 1
End If

' A new object.
r = o.RegisterA
Expect "RegisterA of a new object", Err.Number, r, "0"
Err.Clear
r = o.GetValues()
Expect "GetValues of a new object", Err.Number, r, "0000000000000000"
Err.Clear

' MD5 with literals.
r = o.MD5("abc")
Expect "MD5(""abc"")", Err.Number, r, ABC
Err.Clear
r = o.MD5("")
Expect "MD5("""")", Err.Number, r, EMPTY_TEXT
Err.Clear
r = o.MD5("message digest")
Expect "MD5(""message digest"")", Err.Number, r, "525A2F31F96B697D"
Err.Clear
' Chr takes codes of the ANSI code page: 233 is e acute and 128 the euro
' sign in Windows-1252. (Wine's VBScript has no ChrW.)
r = o.MD5("caf" & Chr(233) & " " & Chr(128))
Expect "MD5 of a text above 0x7F in code page 1252", Err.Number, r, "5075EC9B22601339"
Err.Clear

' MD5 with a variable, which stays as it was.
s = "abc"
r = o.MD5(s)
Expect "MD5(s) with s = ""abc""", Err.Number, r, ABC
Err.Clear
Expect "s after MD5(s)", 0, s, "abc"
r = o.MD5(String(32767, "a"))
Expect "MD5 of 32767 letters", Err.Number, r, "0E26DBCFF92977CA"
Err.Clear

' The registers after "abc".
r = o.MD5("abc")
Err.Clear
r = o.RegisterA
Expect "RegisterA after abc", Err.Number, r, "-1739587184"
Err.Clear
r = o.RegisterB
Expect "RegisterB after abc", Err.Number, r, "-1336946116"
Err.Clear
r = o.RegisterC
Expect "RegisterC after abc", Err.Number, r, "2101319382"
Err.Clear
r = o.RegisterD
Expect "RegisterD after abc", Err.Number, r, "1920983336"
Err.Clear

' Step by step with literals.
o.MD5Init
Expect "MD5Init", Err.Number, o.RegisterA, "1732584193"
Err.Clear
o.MD5Update 3, Array(97, 98, 99)
Expect "MD5Update 3, Array(97, 98, 99)", Err.Number, "", ""
Err.Clear
o.MD5Final
Expect "MD5Final", Err.Number, "", ""
Err.Clear
r = o.GetValues()
Expect "GetValues after abc step by step", Err.Number, r, ABC
Err.Clear

' Step by step with variables, which stay as they were.
n = 2
a = Array(97, 98)
o.MD5Init
o.MD5Update n, a
Expect "MD5Update n, a", Err.Number, n, 2
Err.Clear
Expect "a after MD5Update", 0, UBound(a) & ":" & a(0) & "," & a(1), "1:97,98"
n = 1
a = Array(99)
Call o.MD5Update(n, a)
Expect "Call o.MD5Update(n, a)", Err.Number, n, 1
Err.Clear
o.MD5Final
r = o.GetValues()
Expect "GetValues after ab and c", Err.Number, r, ABC
Err.Clear

' LongLeftRotate: literals, then variables that it writes back.
r = o.LongLeftRotate(1, 33)
Expect "LongLeftRotate(1, 33)", Err.Number, r, 2
Err.Clear
v = 1
b = 33
r = o.LongLeftRotate(v, b)
Expect "LongLeftRotate(v, b) with v = 1, b = 33", Err.Number, r, 2
Err.Clear
Expect "v after LongLeftRotate(v, b)", 0, v, 2
Expect "b after LongLeftRotate(v, b)", 0, b, 1
v = -2147483648
b = 1
o.LongLeftRotate v, b
Expect "o.LongLeftRotate v, b with v = -2147483648", Err.Number, v, 1
Err.Clear
v = 1
b = 33
r = o.LongLeftRotate((v), (b))
Expect "LongLeftRotate((v), (b)) leaves v", Err.Number, v & "," & b & "," & r, "1,33,2"
Err.Clear
' One variable for both: Bits is written back first, then the passes rotate it.
v = 33
r = o.LongLeftRotate(v, v)
Expect "LongLeftRotate(v, v) with v = 33", Err.Number, r & "," & v, "2,2"
Err.Clear
v = 37
r = o.LongLeftRotate(v, v)
Expect "LongLeftRotate(v, v) with v = 37", Err.Number, r & "," & v, "160,160"
Err.Clear

' Md5_File on files that the script writes.
Dim fso, folder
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

' A procedure handles its own errors; without this line an error would
' skip the rest of it unseen.
Sub ExpectFile(name, content, expected)
  On Error Resume Next
  Dim path, original, digest
  path = WriteFile(name, content)
  original = path
  digest = o.Md5_File(path)
  Expect "Md5_File of " & name, Err.Number, digest, expected
  Err.Clear
  Expect "the path after Md5_File of " & name, 0, path, original
  fso.DeleteFile path
End Sub

ExpectFile "corvanta-empty.txt", "", EMPTY_TEXT
ExpectFile "corvanta-abc.txt", "abc", ABC
ExpectFile "corvanta-64.txt", String(64, "a"), "5A4A0363014842D4"
ExpectFile "corvanta-65.txt", String(65, "a"), "CB859ADAC743A45E"
ExpectFile "corvanta-100000.txt", String(100000, "a"), "80E606AE1AF6D6F2"
p = WriteFile("corvanta-literal.txt", "abc")
r = o.Md5_File(fso.BuildPath(folder, "corvanta-literal.txt"))
Expect "Md5_File with an expression", Err.Number, r, ABC
Err.Clear
r = o.RegisterA
Expect "RegisterA after Md5_File of abc", Err.Number, r, "-1739587184"
Err.Clear
fso.DeleteFile p

' Errors 6 and 9 with their descriptions.
r = "unchanged"
r = o.MD5(String(32768, "a"))
ExpectError "MD5 of 32768 letters", Err.Number, Err.Description, 6, "Overflow"
Err.Clear
Expect "no result after a failure", 0, r, "unchanged"
o.MD5Init
o.MD5Update 4, Array(97, 98, 99)
ExpectError "MD5Update 4, Array(97, 98, 99)", Err.Number, Err.Description, 9, "Subscript out of range"
Err.Clear
o.MD5Init
o.MD5Update 1, Array()
ExpectError "MD5Update 1, Array()", Err.Number, Err.Description, 9, "Subscript out of range"
Err.Clear

' An array of variants is read element by element, as MD5Update reaches
' each one, and only up to InputLen.
o.MD5Init
o.MD5Update 1, Array(97, 256)
Expect "MD5Update 1, Array(97, 256)", Err.Number, "", ""
Err.Clear
o.MD5Final
Expect "GetValues after MD5Update 1, Array(97, 256)", Err.Number, o.GetValues(), "31C399E20CC175B9"
Err.Clear
o.MD5Init
o.MD5Update 0, Array(-1)
Expect "MD5Update 0, Array(-1)", Err.Number, "", ""
Err.Clear
o.MD5Update -5, Array(1.5)
Expect "MD5Update -5, Array(1.5)", Err.Number, "", ""
Err.Clear
o.MD5Init
o.MD5Update 3, Array(97, 256, 99)
ExpectError "MD5Update 3, Array(97, 256, 99)", Err.Number, Err.Description, 6, "Overflow"
Err.Clear
o.MD5Init
o.MD5Update 2, Array(97, "b")
ExpectError "MD5Update 2, Array(97, ""b"")", Err.Number, Err.Description, 13, "Type mismatch"
Err.Clear
o.MD5Init
o.MD5Update 3, Array(Empty, "98", 98.5)
Expect "MD5Update 3, Array(Empty, ""98"", 98.5)", Err.Number, "", ""
Err.Clear
Dim square(1, 1)
o.MD5Init
o.MD5Update 0, square
Expect "MD5Update 0 with a two-dimensional array", Err.Number, "", ""
Err.Clear
o.MD5Update 1, square
ExpectError "MD5Update 1 with a two-dimensional array", Err.Number, Err.Description, 9, "Subscript out of range"
Err.Clear

' An object stands for its default value, fetched through at most eight
' objects: one whose default value is itself is a type mismatch.
Expect "MD5 of an object whose default value is a text", Err.Number, o.MD5(New TextDefault), ABC
Err.Clear
r = o.MD5(New SelfDefault)
ExpectError "MD5 of an object whose default value is itself", Err.Number, Err.Description, 13, ""
Err.Clear

' What dispatch refuses.
r = o.MD5Transform()
ExpectError "an unknown member", Err.Number, Err.Description, 438, ""
Err.Clear
o.RegisterA = "1"
If Err.Number = 0 Then
  WScript.Echo "FAIL assigning to RegisterA succeeded"
  fails = fails + 1
Else
  WScript.Echo "ok   assigning to RegisterA fails with error " & Err.Number
End If
Err.Clear

' Two objects share nothing.
Set other = CreateObject("CorvantaMD5.MD5")
o.MD5Init
r = other.RegisterA
Expect "RegisterA of a second object after MD5Init on the first", Err.Number, r, "0"
Err.Clear
Set other = Nothing
Set o = Nothing

WScript.Echo "DONE fails=" & fails
WScript.Quit fails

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
