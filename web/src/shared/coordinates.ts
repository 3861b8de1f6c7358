// Window coordinates sent as integers: to the nearest, halves upwards.
export function roundCoordinate(value: number): number {
  return Math.round(value);
}
