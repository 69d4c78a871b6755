// index.d.ts - the types of qr-encode-wasm (the Node and browser entries).

export type Level = 'L' | 'M' | 'Q' | 'H' | 'l' | 'm' | 'q' | 'h' | 'low' | 'medium' | 'quartile' | 'high';

export interface CreateOptions {
  /** Error correction level (default 'M', raised while the version allows: see boost). */
  errorCorrectionLevel?: Level | string;
  /** QR Code: the smallest version (1-40); Micro QR 'M1'-'M4' or 1-4 (smallest);
   *  rMQR 'R7x43'-'R17x139' or 1-32 (that size). A size name also names the family. */
  version?: number | string;
  /** 0-7 (Micro QR 0-3, rMQR 0); default: the best mask. */
  maskPattern?: number;
  family?: 'qr' | 'micro' | 'rmqr';
  /** Raise the level as far as the chosen version allows (default true). */
  boost?: boolean;
  /** true: always an ECI (26 UTF-8, 20 Shift JIS); false: never; 'auto' (default):
   *  ECI 26 when the text has a character outside ASCII and stays UTF-8. */
  eci?: boolean | 'auto';
  /** The text is GS1 data in the bracketed form, e.g. (01)09501101530003(17)270101. */
  gs1?: boolean;
  /** With gs1: run the content checks (default true). */
  gs1Check?: boolean;
  /** With gs1: a pairing of AIs not met is an error, not a warning. */
  gs1Strict?: boolean;
  /** AIM application indicator (two digits or one letter): FNC1 in second position. */
  aim?: string;
}

export interface Modules {
  width: number;
  height: number;
  /** = width (npm qrcode's name). */
  size: number;
  /** Row-major, 1 = dark. */
  data: Uint8Array;
  get(row: number, column: number): number;
}

export interface QRSymbol {
  modules: Modules;
  /** The family's version number (QR 1-40, Micro QR 1-4, rMQR 1-32). */
  version: number;
  /** The size as qr-encode -v names it: '5', 'M2', 'R13x77'. */
  name: string;
  family: 'qr' | 'micro' | 'rmqr';
  errorCorrectionLevel: 'L' | 'M' | 'Q' | 'H';
  maskPattern: number;
  dataBits: number;
  /** How the text went in: UTF-8, Shift JIS (Kanji mode) or bytes as given. */
  form: 'utf8' | 'shift_jis' | 'bytes';
  eci: number | null;
  /** GS1 pairing warnings (lines), empty otherwise. */
  warnings: string[];
  /** The packed modules as qr-encode -t bitmap writes them. */
  bitmap: Uint8Array;
}

export interface PictureOptions {
  /** Light modules on every side, 0-100 (default 4; Micro QR and rMQR 2). */
  margin?: number;
  /** Pixels per module, 1-100 (default 8). */
  scale?: number;
  /** Image width in pixels: sets scale (npm qrcode). */
  width?: number;
  /** Colours '#RRGGBB', '#RRGGBBAA', '#RGB' or '#RGBA'. */
  color?: { dark?: string; light?: string };
  invert?: boolean;
}

export interface StringOptions extends CreateOptions, PictureOptions {
  type?: 'svg' | 'utf8' | 'terminal';
}
export interface DataURLOptions extends CreateOptions, PictureOptions {
  type?: 'image/png';
}
export interface FileOptions extends CreateOptions, PictureOptions {
  type?: 'png' | 'svg' | 'utf8' | 'terminal';
}

export type Text = string | Uint8Array;
type Callback<T> = (error: Error | null, result?: T) => void;

export function ready(source?: string | URL | Response | ArrayBuffer | ArrayBufferView | WebAssembly.Module): Promise<void>;
/** Loads the GS1 check (gs1.wasm; Node: at once, browsers: fetched like ready()'s module).
 * Any async call with gs1: true loads it too; create() with gs1: true needs it loaded in browsers. */
export function readyGs1(source?: string | URL | Response | ArrayBuffer | ArrayBufferView | WebAssembly.Module): Promise<void>;
export function create(text: Text, options?: CreateOptions): QRSymbol;
export function createSequence(text: Text, options?: CreateOptions): QRSymbol[];

export function toString(text: Text | QRSymbol, options?: StringOptions): Promise<string>;
export function toString(text: Text | QRSymbol, callback: Callback<string>): void;
export function toString(text: Text | QRSymbol, options: StringOptions, callback: Callback<string>): void;

export function toDataURL(text: Text | QRSymbol, options?: DataURLOptions): Promise<string>;
export function toDataURL(text: Text | QRSymbol, callback: Callback<string>): void;
export function toDataURL(text: Text | QRSymbol, options: DataURLOptions, callback: Callback<string>): void;

/** Node only. */
export function toBuffer(text: Text | QRSymbol, options?: FileOptions): Promise<Uint8Array>;
export function toBuffer(text: Text | QRSymbol, options: FileOptions, callback: Callback<Uint8Array>): void;
/** Node only: png, svg or utf8 (.txt) by the extension, or options.type. */
export function toFile(path: string, text: Text | QRSymbol, options?: FileOptions): Promise<void>;
export function toFile(path: string, text: Text | QRSymbol, options: FileOptions, callback: Callback<void>): void;
/** Browsers only. */
export function toCanvas(canvas: HTMLCanvasElement, text: Text | QRSymbol, options?: PictureOptions & CreateOptions): Promise<HTMLCanvasElement>;
